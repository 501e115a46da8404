#pragma once
// Where a window stood before it went full-screen, so that leaving full-screen brings it
// back whole. The window manager keeps such a record itself, but the kiosk lock spoils it:
// taking away the resize and maximize functions of a full-screen window makes openbox
// unmaximize it and restore a size of its own choosing, partly off screen.

typedef struct _GtkWindow GtkWindow;

namespace velmora::plugins {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Placement {
  bool maximized = false;
  Rect frame;            // the window with the window manager's frame, on screen
  int client_width = 0;  // the window's own area inside that frame
  int client_height = 0;
};

// `frame` moved (and shrunk where it must) so that it lies wholly inside `area`.
Rect fit_inside(Rect frame, Rect area);

// Main thread: the window's placement now.
Placement read_placement(GtkWindow* window);
// Main thread: maximizes the window again, or gives it its size and position back,
// inside the work area of the monitor it stood on; at the window's next frame, once GTK
// has laid it out.
void put_back(GtkWindow* window, const Placement& placement);

}  // namespace velmora::plugins
