#include "platform/plugins/window/placement.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace velmora::plugins {

Rect fit_inside(Rect frame, Rect area) {
  frame.width = std::min(frame.width, area.width);
  frame.height = std::min(frame.height, area.height);
  frame.x = std::clamp(frame.x, area.x, area.x + area.width - frame.width);
  frame.y = std::clamp(frame.y, area.y, area.y + area.height - frame.height);
  return frame;
}

Placement read_placement(GtkWindow* window) {
  Placement p;
  GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(window));
  p.maximized = g && (gdk_window_get_state(g) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  GdkRectangle frame{};
  if (g) gdk_window_get_frame_extents(g, &frame);
  p.frame = {frame.x, frame.y, frame.width, frame.height};
  gtk_window_get_size(window, &p.client_width, &p.client_height);
  return p;
}

void put_back(GtkWindow* window, const Placement& placement) {
  if (placement.maximized) {
    gtk_window_maximize(window);
    return;
  }
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  const Rect& f = placement.frame;
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, f.x + f.width / 2, f.y + f.height / 2);
  if (!monitor) return;
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  const int frame_extra_w = std::max(0, f.width - placement.client_width);
  const int frame_extra_h = std::max(0, f.height - placement.client_height);
  const Rect fitted = fit_inside(f, {work.x, work.y, work.width, work.height});
  gtk_window_unmaximize(window);
  gtk_window_resize(window, std::max(1, fitted.width - frame_extra_w), std::max(1, fitted.height - frame_extra_h));
  // With the default gravity the position is the frame's top-left corner.
  gtk_window_move(window, fitted.x, fitted.y);
}

}  // namespace velmora::plugins
