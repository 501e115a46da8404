#include "platform/plugins/window/screen_hold.hpp"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace velmora::plugins {
namespace {

GdkWindow* root_of(GtkWindow* w) { return gdk_screen_get_root_window(gtk_widget_get_screen(GTK_WIDGET(w))); }

GdkFilterReturn on_root_event(GdkXEvent* raw, GdkEvent*, gpointer data) {
  auto* event = static_cast<XEvent*>(raw);
  auto* hold = static_cast<ScreenHold*>(data);
  if (event->type == PropertyNotify) hold->root_property_changed(event->xproperty.atom);
  return GDK_FILTER_CONTINUE;
}

}  // namespace

ScreenHold::ScreenHold(GtkWindow* window) : window_(window) {
  g_signal_connect(window, "window-state-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer self) -> gboolean {
                     static_cast<ScreenHold*>(self)->on_state(*event);
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window, "unmap-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<ScreenHold*>(self)->on_unmapped();
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<ScreenHold*>(self)->detach(); }), this);
}

ScreenHold::~ScreenHold() {
  if (window_) g_signal_handlers_disconnect_by_data(window_, this);
  detach();
}

void ScreenHold::keep(bool on_screen, bool focus) {
  if (!window_) return;
  const bool was_on_screen = on_screen_;
  const bool was_focus = focus_;
  on_screen_ = on_screen;
  focus_ = on_screen && focus;
  if (on_screen_ && !was_on_screen) gtk_window_stick(window_);
  if (!on_screen_ && was_on_screen) gtk_window_unstick(window_);
  if (focus_ && !watching_root_) {
    GdkWindow* root = root_of(window_);
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    active_atom_ = gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW");
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, on_root_event, this);
    watching_root_ = true;
  } else if (!focus_ && watching_root_) {
    gdk_window_remove_filter(root_of(window_), on_root_event, this);
    watching_root_ = false;
  }
  // Taking the focus back starts with the focus as it is now.
  if (focus_ && !was_focus && !ours_has_focus()) queue_restore();
}

void ScreenHold::root_property_changed(unsigned long atom) {
  if (focus_ && atom == active_atom_ && !ours_has_focus()) queue_restore();
}

void ScreenHold::on_state(const GdkEventWindowState& event) {
  if (!on_screen_) return;
  const bool iconified = event.new_window_state & GDK_WINDOW_STATE_ICONIFIED;
  // Sent to one desktop: the window manager took its place on every desktop away.
  const bool unstuck =
      (event.changed_mask & GDK_WINDOW_STATE_STICKY) && !(event.new_window_state & GDK_WINDOW_STATE_STICKY);
  if (iconified || unstuck) queue_restore();
}

void ScreenHold::on_unmapped() {
  // The program's own hiding (or the window's end) makes it invisible first.
  if (on_screen_ && gtk_widget_get_visible(GTK_WIDGET(window_))) queue_restore();
}

bool ScreenHold::ours_has_focus() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window active = 0;
  if (XGetWindowProperty(x, GDK_WINDOW_XID(root_of(window_)), active_atom_, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) active = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  // GDK knows only the program's own windows (the main window, its menus and dialogs);
  // none at all (a desktop shown) counts as another's.
  return active != 0 && gdk_x11_window_lookup_for_display(display, active) != nullptr;
}

void ScreenHold::queue_restore() {
  if (restore_source_) return;
  restore_source_ = g_idle_add(
      +[](gpointer self) -> gboolean {
        auto* hold = static_cast<ScreenHold*>(self);
        hold->restore_source_ = 0;
        hold->restore();
        return G_SOURCE_REMOVE;
      },
      this);
}

void ScreenHold::restore() {
  if (!window_ || !on_screen_) return;
  gtk_window_deiconify(window_);
  gtk_window_stick(window_);
  GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(window_));
  // A current time stamp: the window manager gives the focus only to a request newer than
  // the user's last action elsewhere.
  gtk_window_present_with_time(window_, g ? gdk_x11_get_server_time(g) : GDK_CURRENT_TIME);
}

void ScreenHold::detach() {
  if (restore_source_) g_source_remove(restore_source_);
  restore_source_ = 0;
  if (window_ && watching_root_) gdk_window_remove_filter(root_of(window_), on_root_event, this);
  watching_root_ = false;
  window_ = nullptr;
}

}  // namespace velmora::plugins
