/*
 * Routes one page call to the plug-in or program handler that serves it. `dispatch` first asks
 * `refusal` whether the caller may run the command, then splits the name, then calls the handler.
 * A refusal, a plug-in command without a bar, an unclaimed name and a thrown standard exception
 * each lead to a rejection.
 */
#include "platform/webview/dispatcher.hpp"

#include "platform/core/log.hpp"

namespace velmora::shell {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";
}  // namespace

// Keeps only a pointer, so the plug-in must outlive its use here.
void Dispatcher::add_plugin(Plugin& plugin) { plugins_.emplace(plugin.name(), &plugin); }

std::optional<std::string> Dispatcher::refusal(std::string_view command, const Caller& caller) const {
  const bool allowed = command.rfind(kPluginPrefix, 0) == 0
                           ? allows_(command, caller.local, caller.window)
                           // The program's own commands are refused to every caller but window
                           // `main` with local content, like the plug-in commands the tables grant.
                           : caller.local && caller.window == kMainWindow;
  if (allowed) return std::nullopt;
  return rejection_(command);
}

void Dispatcher::dispatch(AppHandle& app, IpcRequest request, const Caller& caller, Reply reply,
                          ChannelFactory channels) const {
  // The call's reply shares its one-shot state with `reply`, so a rejection below is ignored once
  // the handler has answered.
  Call call{request.command,    {}, {}, std::move(request.args), request.bytes_payload, caller.window, reply,
            std::move(channels)};
  if (auto refused = refusal(call.command, caller)) return reply.reject(std::move(*refused));
  const bool is_plugin = call.command.rfind(kPluginPrefix, 0) == 0;
  if (is_plugin) {
    std::string_view rest = std::string_view(call.command).substr(kPluginPrefix.size());
    // "plugin:gattway|scan" splits into "gattway" and "scan"; a further bar would stay in the
    // name.
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) return reply.reject(not_found(call.command));
    call.plugin = std::string(rest.substr(0, bar));
    call.name = std::string(rest.substr(bar + 1));
  } else {
    call.name = call.command;
  }

  try {
    bool handled = false;
    if (is_plugin) {
      auto it = plugins_.find(call.plugin);
      handled = it != plugins_.end() && it->second->handle(app, call);
    } else {
      handled = commands_ && commands_(app, call);
    }
    if (!handled) reply.reject(not_found(call.command));
  } catch (const std::exception& e) {
    // Reached only by what the handler throws before returning, not by failures in work it posted
    // to another thread.
    log::error("command {} failed: {}", call.command, e.what());
    reply.reject("Command " + call.command + " failed: " + e.what());
  }
}

}  // namespace velmora::shell
