#pragma once
// "plugin:window|…": the main-window operations the kiosk lock uses (read full-screen;
// set full-screen, decorations, closable, resizable, minimizable, maximizable,
// skip-taskbar, always-on-top; resize and focus events) and the cheap window queries, over
// GTK/GDK on X11. Hints alone do not bind the window manager, so "not minimizable" and
// "always on top" are held by the shell itself (screen_hold.hpp), and leaving full-screen
// puts the window back where it stood before (placement.hpp). Wayland compositors ignore keep-above and skip-taskbar
// requests, so the program runs on the X11 backend (XWayland on a Wayland desktop).

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/plugins/window/placement.hpp"
#include "platform/plugins/window/screen_hold.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

// Emitted with {width, height} in physical pixels whenever the window's size or its
// full-screen or maximized state changes.
inline constexpr const char* kResizeEvent = "window://resize";
// Emitted with {focused} whenever the window gains or loses the keyboard focus.
inline constexpr const char* kFocusEvent = "window://focus";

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
    // Where the window stood when the page made it full-screen; put back once the page
    // has taken full-screen away again and the window may be resized and maximized.
    std::optional<Placement> placement;
    bool placement_due = false;
    std::unique_ptr<ScreenHold> hold;
  };

 private:
  Flags& flags_for(shell::AppHandle& app, const std::string& label, GtkWindow* window);
  std::map<std::string, Flags> flags_;  // by label; main thread only
};

}  // namespace velmora::plugins
