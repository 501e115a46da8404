#include "src/second_instance.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace velmora {

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>&, const std::string&) {
  // Runs on the worker pool; the window requests are carried out on the main thread,
  // in this order, each regardless of how the one before went.
  app.run_on_main([&app] {
    GtkWindow* window = app.native_window("main");
    if (!window) return;
    gtk_window_deiconify(window);
    gtk_widget_show(GTK_WIDGET(window));
    // A real timestamp lets the window manager accept the activation request.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    guint32 time = GDK_CURRENT_TIME;
    if (gdk && GDK_IS_X11_WINDOW(gdk)) time = gdk_x11_get_server_time(gdk);
    gtk_window_present_with_time(window, time);
  });
}

}  // namespace velmora
