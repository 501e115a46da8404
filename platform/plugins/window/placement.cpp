#include "platform/plugins/window/placement.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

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

namespace {

void apply(GtkWindow* window, const Placement& placement) {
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

struct Pending {
  GtkWindow* window;
  Placement placement;
  gulong handler = 0;
};

}  // namespace

void put_back(GtkWindow* window, const Placement& placement) {
  GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(window));
  GdkFrameClock* clock = g ? gdk_window_get_frame_clock(g) : nullptr;
  if (!clock) {
    apply(window, placement);
    return;
  }
  // GTK hands a new resizable setting to the window manager (as size hints) only when it
  // next lays the window out; until then openbox refuses to resize or maximize a window
  // whose hints still fix its size. So: after the next frame's layout. The clock goes with
  // the window, and with it what is pending.
  auto pending = std::make_unique<Pending>(Pending{window, placement});
  Pending* raw = pending.get();
  raw->handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
        auto* p = static_cast<Pending*>(data);
        apply(p->window, p->placement);
        g_signal_handler_disconnect(c, p->handler);  // frees p
      }),
      pending.release(), +[](gpointer data, GClosure*) { delete static_cast<Pending*>(data); }, GConnectFlags(0));
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

}  // namespace velmora::plugins
