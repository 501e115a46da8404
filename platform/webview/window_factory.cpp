// The windows over GTK 3 and WebKitGTK.

#include "platform/webview/window_factory.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/core/log.hpp"
#include "platform/webview/context_menu.hpp"
#include "platform/webview/dispatcher.hpp"
#include "platform/webview/gobject.hpp"
#include "platform/webview/origin.hpp"

namespace velmora::shell {

namespace {

// A page that goes blank is otherwise silent: the log says why.
const char* termination_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "ended by the engine";
  }
  // Reached for a reason value that matches no case above.
  return "unknown reason";
}

}  // namespace

// Must run before the first create(), which passes both pointers on to GTK and WebKit. They are
// stored without taking a reference, so the caller keeps them alive.
void WindowFactory::start(GtkApplication* app, WebKitWebContext* web_context) {
  app_ = app;
  web_context_ = web_context;
  // The shell draws its own black until the page paints; the window keeps the
  // configured background behind the view too.
  GRef<GtkCssProvider> css(gtk_css_provider_new());
  // One rule serves all windows, so the colour behind the view is the main window's, while
  // create() gives each view the colour from its own configuration.
  const auto& bg = main_config().background_color;
  std::string rule = ".velmora-window { background-color: rgba(" + std::to_string(bg[0]) + "," + std::to_string(bg[1]) +
                     "," + std::to_string(bg[2]) + "," + std::to_string(bg[3] / 255.0) + "); }";
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  // The screen takes its own reference to the provider, so the style stays in force after `css` is
  // released at the end of this function.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Prefers the window labelled kMainWindow, then the first one configured, then built-in defaults.
// The fallback is static because a reference to it is returned.
const WindowConfig& WindowFactory::main_config() const {
  static const WindowConfig fallback{};
  for (const auto& w : context_.windows)
    if (w.label == kMainWindow) return w;
  return context_.windows.empty() ? fallback : context_.windows.front();
}

// The pointer is borrowed. It goes stale once the window has been destroyed and the loop has run
// the release queued by forget().
View* WindowFactory::find(std::string_view label) const {
  auto it = views_.find(label);
  return it == views_.end() ? nullptr : it->second.get();
}

View& WindowFactory::create(const WindowConfig& config) {
  if (View* existing = find(config.label)) return *existing;
  auto entry = std::make_unique<View>();
  View& v = *entry;
  v.windows = this;
  v.label = config.label;

  GtkWidget* window = gtk_application_window_new(app_);
  v.window = GTK_WINDOW(window);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "velmora-window");
  gtk_window_set_title(v.window, config.title.c_str());
  gtk_window_set_default_size(v.window, config.width, config.height);
  GdkGeometry geometry{};
  int hints = GDK_HINT_MIN_SIZE;
  geometry.min_width = config.min_width;
  geometry.min_height = config.min_height;
  if (config.max_width || config.max_height) {
    hints |= GDK_HINT_MAX_SIZE;
    geometry.max_width = config.max_width.value_or(G_MAXINT16);
    geometry.max_height = config.max_height.value_or(G_MAXINT16);
  }
  gtk_window_set_geometry_hints(v.window, nullptr, &geometry, GdkWindowHints(hints));
  gtk_window_set_resizable(v.window, config.resizable);
  gtk_window_set_decorated(v.window, config.decorations);
  gtk_window_set_deletable(v.window, config.closable);
  gtk_window_set_keep_above(v.window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(v.window, config.skip_taskbar);
  gtk_window_set_accept_focus(v.window, config.focusable);
  gtk_window_set_focus_on_map(v.window, config.focus);
  if (config.center) gtk_window_set_position(v.window, GTK_WIN_POS_CENTER);
  if (config.x && config.y) gtk_window_move(v.window, *config.x, *config.y);
  set_icon(v.window);

  GRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
  bridge_.install(v, content.get());
  v.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                        content.get(), "is-controlled-by-automation",
                                        static_cast<gboolean>(automation_), nullptr));
  // No back/forward cache: a replaced document would stay suspended with its IndexedDB work
  // unfinished (the identity SDK opens a database at start-up), and the next document's
  // identity requests would wait on that database until they time out.
  webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(v.view), FALSE);
  limit_context_menu(v.view);
  // 2D canvases are painted on the CPU. Accelerated, they run on whatever GL there is, and with no
  // GPU (many clinic PCs) that is Mesa's software rasterizer, even when WebKit paints the page
  // itself on the CPU: the live trace's glow and the report drawings' per-frame image uploads then
  // wait on it and stall the page (measured here: 24 against 60 frames a second full screen).
  webkit_settings_set_enable_2d_canvas_acceleration(webkit_web_view_get_settings(v.view), FALSE);
  const auto& bg = config.background_color;
  GdkRGBA rgba{bg[0] / 255.0, bg[1] / 255.0, bg[2] / 255.0, bg[3] / 255.0};
  webkit_web_view_set_background_color(v.view, &rgba);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(v.view));

  std::string label = v.label;
  v.hub = std::make_shared<ChannelHub>([this](std::function<void()> fn) { main_.post(std::move(fn)); },
                                       [this, label](const std::string& script) {
                                         if (View* view = find(label))
                                           webkit_web_view_evaluate_javascript(
                                               view->view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                               nullptr, nullptr, nullptr, nullptr);
                                       });
  g_signal_connect(v.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* view = static_cast<View*>(data);
                     if (event == WEBKIT_LOAD_COMMITTED) view->hub->next_generation();
                     if (event == WEBKIT_LOAD_FINISHED) view->windows->hooks_.page_loaded(view->view);
                   }),
                   &v);
  g_signal_connect(v.view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                     auto* view = static_cast<View*>(data);
                     log::warn("window {}: its web process ended ({})", view->label, termination_text(reason));
                     view->hub->next_generation();
                   }),
                   &v);
  // The view asks to close (a page's window.close(), or the automation session
  // ending): asked like the window manager's close, so a window that may not be closed
  // stays; otherwise the window goes, and with window `main` the program.
  g_signal_connect(
      v.view, "close",
      G_CALLBACK(+[](WebKitWebView*, gpointer data) { gtk_window_close(static_cast<View*>(data)->window); }), &v);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* view = static_cast<View*>(data);
                     view->hub->close();
                     view->windows->forget(view->label);
                   }),
                   &v);

  if (config.maximized) gtk_window_maximize(v.window);
  if (config.fullscreen) gtk_window_fullscreen(v.window);
  if (config.visible) gtk_widget_show_all(window);
  else gtk_widget_show(GTK_WIDGET(v.view));

  std::string url = page_url(config);
  webkit_web_view_load_uri(v.view, url.c_str());
  views_.emplace(v.label, std::move(entry));
  return v;
}

std::string WindowFactory::page_url(const WindowConfig& config) const {
#ifdef VELMORA_DEV_SERVER
  // The development address replaces the configured page for every window.
  if (!context_.dev_url.empty()) return context_.dev_url;
#endif
  // Leading slashes are dropped so that exactly one follows the origin: "index.html" and
  // "/index.html" give the same address, and an empty url gives the origin and a slash.
  std::string path = config.url;
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  return std::string(kAppOrigin) + "/" + path;
}

void WindowFactory::forget(const std::string& label) {
  // The View outlives its signal handlers' last call: destroy runs inside GTK's
  // dispose of the window, so the entry is released once the loop is back.
  auto it = views_.find(label);
  if (it == views_.end()) return;
  std::shared_ptr<View> retired(std::move(it->second));
  // Erased at once, so find() and empty() no longer count the window and its label can be used
  // again while the old View waits for release.
  views_.erase(it);
  // The callback itself does nothing but end the source. Removing the source runs the last
  // function, which frees the View.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, +[](gpointer) -> gboolean { return G_SOURCE_REMOVE; },
      new std::shared_ptr<View>(std::move(retired)),
      +[](gpointer p) { delete static_cast<std::shared_ptr<View>*>(p); });
}

void WindowFactory::set_icon(GtkWindow* window) const {
  const Icon& icon = context_.default_icon;
  // The pixbuf reads width * height * 4 bytes, so any other size would run past the data or
  // misplace rows; a 2 by 2 icon needs 16. Widening before multiplying avoids int overflow. On a
  // mismatch no icon is set.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)
    return;
  // g_bytes_new copies the pixels and the pixbuf holds its own reference to the copy, so this
  // reference can be dropped right after.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GRef<GdkPixbuf> pixbuf(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace velmora::shell
