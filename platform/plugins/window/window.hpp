#pragma once
// "plugin:window|…": the main-window operations the kiosk lock uses (read full-screen;
// set full-screen, decorations, closable, resizable, minimizable, maximizable,
// skip-taskbar, always-on-top; resize events) and the cheap window queries, over GTK/GDK
// on X11. Wayland compositors ignore keep-above and skip-taskbar requests, so the program
// runs on the X11 backend (XWayland on a Wayland desktop).

#include <map>
#include <string>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

// Emitted with {width, height} in physical pixels whenever the window's size or its
// full-screen or maximized state changes.
inline constexpr const char* kResizeEvent = "window://resize";

// Selects GDK's X11 backend; must run before GTK is initialised (setup does it).
void prefer_x11_backend();

class WindowOperations : public shell::Plugin {
 public:
  std::string name() const override { return "window"; }
  Status setup(shell::AppHandle& app) override;
  bool handle(shell::AppHandle& app, shell::Call& call) override;

  // What GTK keeps no record of: the window-manager functions we allow.
  struct Flags {
    bool closable = true, resizable = true, minimizable = true, maximizable = true, always_on_top = false;
    int last_width = -1, last_height = -1;
    unsigned last_state = 0;
    shell::AppHandle* app = nullptr;
    bool attached = false;
  };

 private:
  Flags& flags_for(shell::AppHandle& app, const std::string& label, GtkWindow* window);
  std::map<std::string, Flags> flags_;  // by label; main thread only
};

}  // namespace velmora::plugins
