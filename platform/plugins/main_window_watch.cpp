#include "platform/plugins/main_window_watch.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

namespace velmora::plugins {
namespace {

struct Watch {
  shell::AppHandle* app;
  std::string label;
  WindowAttach attach;
  bool done = false;
  guint hook = 0;
  guint timer = 0;
};

// Attaches when both the window and its view are known; true once done.
bool try_attach(Watch& w) {
  if (w.done) return true;
  GtkWindow* window = w.app->native_window(w.label);
  WebKitWebView* view = w.app->native_view(w.label);
  if (!window || !view) return false;
  w.done = true;
  w.attach(window, view);
  return true;
}

void finish(Watch* w) {
  if (w->hook) g_signal_remove_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), w->hook);
  if (w->timer) g_source_remove(w->timer);
  delete w;
}

gboolean on_map(GSignalInvocationHint*, guint, const GValue*, gpointer data) {
  auto* w = static_cast<Watch*>(data);
  if (try_attach(*w)) {
    // Removing a hook from inside itself is not allowed; finish from the main loop.
    w->hook = 0;
    if (w->timer) g_source_remove(w->timer);
    w->timer = 0;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer d) -> gboolean {
          delete static_cast<Watch*>(d);
          return G_SOURCE_REMOVE;
        },
        w, nullptr);
    return FALSE;
  }
  return TRUE;
}

// The window's label may be bound only after it is mapped: look again a little later.
gboolean on_timer(gpointer data) {
  auto* w = static_cast<Watch*>(data);
  if (!try_attach(*w)) return G_SOURCE_CONTINUE;
  w->timer = 0;
  finish(w);
  return G_SOURCE_REMOVE;
}

}  // namespace

void when_window_ready(shell::AppHandle& app, const std::string& label, WindowAttach attach) {
  auto w = std::make_unique<Watch>(Watch{&app, label, std::move(attach)});
  if (try_attach(*w)) return;
  g_type_class_ref(GTK_TYPE_WINDOW);  // the "map" signal exists once the class does
  Watch* raw = w.release();
  raw->hook = g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_map, raw, nullptr);
  raw->timer = g_timeout_add(100, on_timer, raw);
}

}  // namespace velmora::plugins
