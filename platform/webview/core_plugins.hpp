#pragma once
// The shell's own services that the permission tables grant and the interface calls:
// "event" (listen, unlisten, emit, emit_to) and "app" (version, name, identifier and
// the shell's own version).

#include <string>

#include "platform/webview/event_bus.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::shell {

// The version of this shell, answered by "plugin:app|shell_version".
inline constexpr const char* kShellVersion = "1.0.0";

class EventPlugin : public Plugin {
 public:
  explicit EventPlugin(EventBus& bus) : bus_(bus) {}
  std::string name() const override { return "event"; }
  bool handle(AppHandle& app, Call& call) override;

 private:
  EventBus& bus_;
};

struct AppInfo {
  std::string name;        // product name
  std::string version;     // "0.11.0"
  std::string identifier;  // bundle identifier
};

class AppPlugin : public Plugin {
 public:
  explicit AppPlugin(AppInfo info) : info_(std::move(info)) {}
  std::string name() const override { return "app"; }
  bool handle(AppHandle& app, Call& call) override;

 private:
  AppInfo info_;
};

}  // namespace velmora::shell
