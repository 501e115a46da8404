#pragma once
// The application builder: the ordered registration list that `run` fills in before the
// application is built. Plug-ins set up in this order, before any window exists; the
// setup hook runs once window `main` has been created.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::shell {

class Builder {
 public:
  using SetupHook = std::function<Status(AppHandle&)>;
  // The name the registration list records for the setup hook.
  static constexpr const char* kSetupHookName = "setup-hook";

  static Builder default_builder() { return Builder{}; }

  Builder& plugin(std::unique_ptr<Plugin> plugin) {
    registrations_.push_back(plugin->name());
    plugins_.push_back(std::move(plugin));
    return *this;
  }
  Builder& setup(SetupHook hook) {
    registrations_.push_back(kSetupHookName);
    setup_hooks_.push_back(std::move(hook));
    return *this;
  }
  // Replaces the default handler, which knows no commands.
  Builder& invoke_handler(CommandHandler handler) {
    commands_ = std::move(handler);
    return *this;
  }

  // Names in registration order (plug-in names; kSetupHookName for the hook).
  const std::vector<std::string>& registrations() const { return registrations_; }
  std::vector<std::unique_ptr<Plugin>>& plugins() { return plugins_; }
  std::vector<SetupHook>& setup_hooks() { return setup_hooks_; }
  CommandHandler& command_handler() { return commands_; }

 private:
  std::vector<std::string> registrations_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::vector<SetupHook> setup_hooks_;
  CommandHandler commands_ = [](AppHandle&, Call&) { return false; };
};

}  // namespace velmora::shell
