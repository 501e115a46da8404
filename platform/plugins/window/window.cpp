#include "platform/plugins/window/window.hpp"

#include <gtk/gtk.h>

#include <functional>

#include "platform/plugins/main_window_watch.hpp"
#include "platform/webview/args.hpp"

namespace velmora::plugins {
namespace {

using Flags = WindowOperations::Flags;

void prefer_x11() { gdk_set_allowed_backends("x11"); }

GdkWindow* gdk_of(GtkWindow* w) { return gtk_widget_get_window(GTK_WIDGET(w)); }

// Before the widget is realized there is no GdkWindow, and the empty state makes the state queries
// answer false. State changes are requests to the window manager, so a query right after a setter
// may still see the old state.
GdkWindowState state_of(GtkWindow* w) {
  GdkWindow* g = gdk_of(w);
  return g ? gdk_window_get_state(g) : GdkWindowState(0);
}

// The functions the window manager may offer; all of them while nothing is switched off.
void apply_functions(GtkWindow* w, const Flags& f) {
  GdkWindow* g = gdk_of(w);
  if (!g) return;
  // GDK_FUNC_ALL is passed alone because, combined with other bits, GDK reads it as everything
  // except those bits. With only closable off, the path below yields move, resize, minimize and
  // maximize.
  if (f.closable && f.resizable && f.minimizable && f.maximizable) {
    gdk_window_set_functions(g, GDK_FUNC_ALL);
    return;
  }
  int functions = GDK_FUNC_MOVE;
  if (f.resizable) functions |= GDK_FUNC_RESIZE;
  if (f.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (f.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  if (f.closable) functions |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(g, GdkWMFunction(functions));
}

// GTK reports logical pixels, so a window of 800 by 600 at scale factor 2 gives 1600 by 1200.
shell::json physical_size(GtkWindow* w) {
  int width = 0, height = 0;
  gtk_window_get_size(w, &width, &height);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  return {{"width", width * scale}, {"height", height * scale}};
}

// Records the size before emitting, so a configure event that follows with the same size is not
// reported again. The numbers must be read before `size` is moved into the event. `f.app` must
// already be set.
void emit_resize(Flags& f, GtkWindow* w) {
  auto size = physical_size(w);
  f.last_width = size["width"].get<int>();
  f.last_height = size["height"].get<int>();
  f.app->emit(kResizeEvent, std::move(size));
}

// While closable is off, close requests from the window manager (its button, Alt+F4)
// are ignored.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) { return static_cast<Flags*>(data)->closable ? FALSE : TRUE; }

bool is_fullscreen(GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }

// Puts the window back where it stood before full-screen as soon as it can take it: out
// of full-screen (as the window manager reports) and resizable and maximizable again, as
// an unlock leaves it after its last step.
void settle_placement(GtkWindow* w, Flags& f) {
  if (!f.placement_due || is_fullscreen(w) || !f.resizable || !f.maximizable) return;
  put_back(w, *f.placement);
  f.placement.reset();
  f.placement_due = false;
}

void set_fullscreen(GtkWindow* w, Flags& f, bool on) {
  if (on) {
    // Only a window free to be resized and maximized stands where it should be put back: a
    // locked one taken out of full-screen (by the window manager, or paused for a sign-in)
    // and sent back keeps the place it had before the lock.
    if (!is_fullscreen(w) && f.resizable && f.maximizable) f.placement = read_placement(w);
    f.placement_due = false;
    gtk_window_fullscreen(w);
    return;
  }
  gtk_window_unfullscreen(w);
  f.placement_due = f.placement.has_value();
  settle_placement(w, f);
}

void update_hold(Flags& f) {
  if (f.hold) f.hold->keep(!f.minimizable, f.always_on_top);
}

gboolean on_state(GtkWidget* widget, GdkEventWindowState* event, gpointer data) {
  auto* f = static_cast<Flags*>(data);
  constexpr unsigned kWatched = GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED;
  if (event->changed_mask & kWatched) emit_resize(*f, GTK_WINDOW(widget));
  if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) settle_placement(GTK_WINDOW(widget), *f);
  return FALSE;
}

void on_active(GObject* window, GParamSpec*, gpointer data) {
  auto* f = static_cast<Flags*>(data);
  f->app->emit(kFocusEvent, {{"focused", gtk_window_is_active(GTK_WINDOW(window)) != 0}});
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
  auto* f = static_cast<Flags*>(data);
  auto size = physical_size(GTK_WINDOW(widget));
  // Configure events also arrive when a window merely moves; comparing with the last reported size
  // keeps those from reaching the page.
  if (size["width"].get<int>() != f->last_width || size["height"].get<int>() != f->last_height)
    emit_resize(*f, GTK_WINDOW(widget));
  return FALSE;
}

void attach(Flags& f, GtkWindow* w) {
  if (f.attached) return;
  f.attached = true;
  auto size = physical_size(w);
  f.last_width = size["width"].get<int>();
  f.last_height = size["height"].get<int>();
  g_signal_connect(w, "delete-event", G_CALLBACK(on_delete), &f);
  g_signal_connect(w, "window-state-event", G_CALLBACK(on_state), &f);
  g_signal_connect(w, "configure-event", G_CALLBACK(on_configure), &f);
  g_signal_connect(w, "notify::is-active", G_CALLBACK(on_active), &f);
  f.hold = std::make_unique<ScreenHold>(w);
  update_hold(f);
}

struct Target {
  GtkWindow* window;
  Flags* flags;
};

shell::json position(int x, int y) { return {{"x", x}, {"y", y}}; }

}  // namespace

void prefer_x11_backend() { prefer_x11(); }

WindowOperations::Flags& WindowOperations::flags_for(shell::AppHandle& app, const std::string& label,
                                                     GtkWindow* window) {
  // The first use of a label creates an entry with the default flags. The app pointer is set
  // before attaching because the handlers emit through it.
  auto& f = flags_[label];
  f.app = &app;
  if (window) attach(f, window);
  return f;
}

Status WindowOperations::setup(shell::AppHandle& app) {
  // Setup runs before GTK starts: the backend can still be chosen, and the window is
  // looked for once the loop runs.
  prefer_x11();
  auto& f = flags_["main"];
  f.app = &app;
  // std::map keeps the element's address stable for the signal handlers.
  app.run_on_main([&app, &f] { when_window_ready(app, "main", [&f](GtkWindow* w, WebKitWebView*) { attach(f, w); }); });
  return {};
}

bool WindowOperations::handle(shell::AppHandle& app, shell::Call& call) {
  using Setter = std::function<void(GtkWindow*, Flags&, bool)>;
  using Query = std::function<shell::json(GtkWindow*, Flags&)>;
  static const std::map<std::string, Setter> setters = {
      {"set_fullscreen", [](GtkWindow* w, Flags& f, bool on) { set_fullscreen(w, f, on); }},
      {"set_decorations", [](GtkWindow* w, Flags&, bool on) { gtk_window_set_decorated(w, on); }},
      {"set_closable",
       [](GtkWindow* w, Flags& f, bool on) {
         f.closable = on;
         gtk_window_set_deletable(w, on);
         apply_functions(w, f);
       }},
      {"set_resizable",
       [](GtkWindow* w, Flags& f, bool on) {
         f.resizable = on;
         gtk_window_set_resizable(w, on);
         apply_functions(w, f);
         settle_placement(w, f);
       }},
      {"set_minimizable",
       [](GtkWindow* w, Flags& f, bool on) {
         f.minimizable = on;
         apply_functions(w, f);
         update_hold(f);
       }},
      {"set_maximizable",
       [](GtkWindow* w, Flags& f, bool on) {
         f.maximizable = on;
         apply_functions(w, f);
         settle_placement(w, f);
       }},
      {"set_skip_taskbar", [](GtkWindow* w, Flags&, bool on) { gtk_window_set_skip_taskbar_hint(w, on); }},
      {"set_always_on_top",
       [](GtkWindow* w, Flags& f, bool on) {
         f.always_on_top = on;
         gtk_window_set_keep_above(w, on);
         update_hold(f);
       }},
  };
  static const std::map<std::string, Query> queries = {
      {"is_fullscreen", [](GtkWindow* w, Flags&) -> shell::json { return is_fullscreen(w); }},
      {"is_maximized",
       [](GtkWindow* w, Flags&) -> shell::json { return (state_of(w) & GDK_WINDOW_STATE_MAXIMIZED) != 0; }},
      {"is_minimized",
       [](GtkWindow* w, Flags&) -> shell::json { return (state_of(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; }},
      // GDK's X11 backend does not report the keep-above state back: the last request counts.
      {"is_always_on_top", [](GtkWindow*, Flags& f) -> shell::json { return f.always_on_top; }},
      {"is_focused", [](GtkWindow* w, Flags&) -> shell::json { return gtk_window_is_active(w) != 0; }},
      {"is_decorated", [](GtkWindow* w, Flags&) -> shell::json { return gtk_window_get_decorated(w) != 0; }},
      {"is_resizable", [](GtkWindow*, Flags& f) -> shell::json { return f.resizable; }},
      {"is_maximizable", [](GtkWindow*, Flags& f) -> shell::json { return f.maximizable; }},
      {"is_minimizable", [](GtkWindow*, Flags& f) -> shell::json { return f.minimizable; }},
      {"is_closable", [](GtkWindow*, Flags& f) -> shell::json { return f.closable; }},
      {"is_visible", [](GtkWindow* w, Flags&) -> shell::json { return gtk_widget_get_visible(GTK_WIDGET(w)) != 0; }},
      {"is_enabled", [](GtkWindow* w, Flags&) -> shell::json { return gtk_widget_get_sensitive(GTK_WIDGET(w)) != 0; }},
      {"title",
       [](GtkWindow* w, Flags&) -> shell::json {
         const char* t = gtk_window_get_title(w);
         return t ? t : "";
       }},
      {"scale_factor", [](GtkWindow* w, Flags&) -> shell::json { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); }},
      {"inner_size", [](GtkWindow* w, Flags&) -> shell::json { return physical_size(w); }},
      {"outer_size",
       [](GtkWindow* w, Flags&) -> shell::json {
         GdkRectangle r{};
         if (GdkWindow* g = gdk_of(w)) gdk_window_get_frame_extents(g, &r);
         const int s = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         return {{"width", r.width * s}, {"height", r.height * s}};
       }},
      {"inner_position",
       [](GtkWindow* w, Flags&) -> shell::json {
         int x = 0, y = 0;
         if (GdkWindow* g = gdk_of(w)) gdk_window_get_origin(g, &x, &y);
         const int s = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         return position(x * s, y * s);
       }},
      {"outer_position",
       [](GtkWindow* w, Flags&) -> shell::json {
         GdkRectangle r{};
         if (GdkWindow* g = gdk_of(w)) gdk_window_get_frame_extents(g, &r);
         const int s = gtk_widget_get_scale_factor(GTK_WIDGET(w));
         return position(r.x * s, r.y * s);
       }},
      {"theme",
       [](GtkWindow*, Flags&) -> shell::json {
         gboolean dark = FALSE;
         g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
         return dark ? "dark" : "light";
       }},
      {"internal_toggle_maximize",
       [](GtkWindow* w, Flags& f) -> shell::json {
         if (f.resizable && f.maximizable)
           (state_of(w) & GDK_WINDOW_STATE_MAXIMIZED) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
         return nullptr;
       }},
  };

  if (call.name == "get_all_windows") {
    shell::json labels = shell::json::array();
    if (app.native_window("main")) labels.push_back("main");
    call.reply.resolve(labels);
    return true;
  }
  auto setter = setters.find(call.name);
  auto query = queries.find(call.name);
  if (setter == setters.end() && query == queries.end()) return false;

  auto label = shell::args::optional<std::string>(call, "label");
  if (!label) {
    call.reply.reject(label.error());
    return true;
  }
  const std::string target = label->value_or(call.window.empty() ? "main" : call.window);
  GtkWindow* window = app.native_window(target);
  if (!window) {
    call.reply.reject("window not found");
    return true;
  }
  Flags& flags = flags_for(app, target, window);
  if (query != queries.end()) {
    call.reply.resolve(query->second(window, flags));
    return true;
  }
  auto value = shell::args::required<bool>(call, "value");
  if (!value) {
    call.reply.reject(value.error());
    return true;
  }
  setter->second(window, flags, *value);
  call.reply.resolve();
  return true;
}

}  // namespace velmora::plugins
