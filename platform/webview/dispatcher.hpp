#pragma once
// Routes one page call: "plugin:<plugin>|<command>" through the permission check to the
// plug-in, a bare name to the program's command handler (allowed for window `main`
// showing local content only). Runs on the main thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/webview/call.hpp"
#include "platform/webview/ipc_message.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::shell {

// Who is calling, as established by the shell from WebKit.
struct Caller {
  std::string window;  // the calling view's window label
  bool local = false;  // view and frame show content of the in-process scheme
};

inline std::string not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

// The label of the one window allowed to call the program's own commands.
inline constexpr std::string_view kMainWindow = "main";

class Dispatcher {
 public:
  using Allows = std::function<bool(std::string_view key, bool local, std::string_view window)>;
  using Rejection = std::function<std::string(std::string_view command)>;

  Dispatcher(Allows allows, Rejection rejection) : allows_(std::move(allows)), rejection_(std::move(rejection)) {}

  // Not owned; must outlive the dispatcher. A later plug-in of the same name is ignored.
  void add_plugin(Plugin& plugin);
  void set_command_handler(CommandHandler handler) { commands_ = std::move(handler); }

  void dispatch(AppHandle& app, IpcRequest request, const Caller& caller, Reply reply, ChannelFactory channels) const;

  // The refusal text when `caller` may not call `command` at all; decided by the name
  // alone, so that the shell can refuse a call before reading its arguments.
  std::optional<std::string> refusal(std::string_view command, const Caller& caller) const;

 private:
  Allows allows_;
  Rejection rejection_;
  std::map<std::string, Plugin*, std::less<>> plugins_;
  CommandHandler commands_;
};

}  // namespace velmora::shell
