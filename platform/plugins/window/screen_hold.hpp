#pragma once
// What "not minimizable" and "always on top" must mean for the kiosk on an X11 desktop.
// Window-manager hints cannot forbid anything: openbox offers Iconify in its own menu
// whatever _MOTIF_WM_HINTS say, "show desktop" unmaps every window and a desktop switch
// leaves a window behind. So the shell undoes each of these as it happens: a window that
// may not be minimized is kept on every desktop (sticky), and whenever it is iconified,
// unmapped or sent to another desktop it is mapped, raised and focused again at once;
// while it is also above the others, a window of another program taking the keyboard
// focus gets it taken back. Main thread only.

typedef struct _GtkWindow GtkWindow;
typedef struct _GdkEventWindowState GdkEventWindowState;

namespace velmora::plugins {

class ScreenHold {
 public:
  explicit ScreenHold(GtkWindow* window);
  ~ScreenHold();
  ScreenHold(const ScreenHold&) = delete;
  ScreenHold& operator=(const ScreenHold&) = delete;

  // `on_screen`: not minimizable; `focus`: also always on top.
  void keep(bool on_screen, bool focus);
  // A property of the root window changed (the filter that watches it calls this).
  void root_property_changed(unsigned long atom);

 private:
  void on_state(const GdkEventWindowState& event);
  void on_unmapped();
  void queue_restore();
  void restore();
  void detach();
  bool ours_has_focus() const;

  GtkWindow* window_;
  bool on_screen_ = false;
  bool focus_ = false;
  bool watching_root_ = false;
  unsigned restore_source_ = 0;
  unsigned long active_atom_ = 0;  // _NET_ACTIVE_WINDOW
};

}  // namespace velmora::plugins
