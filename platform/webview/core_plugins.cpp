/*
 * Answers page commands for events, through the shared `bus_`, and for application details. Each
 * handler matches the bare command name and decodes any arguments in turn, rejecting with the
 * first error it meets. It returns true once it has answered, even by rejection; false leaves the
 * call unanswered for the dispatcher to reject as not found.
 */
#include "platform/webview/core_plugins.hpp"

#include <optional>

#include "platform/webview/args.hpp"

namespace velmora::shell {
namespace {

// The window label an event target names; nullopt for "any window".
std::optional<std::string> target_window(const json& target) {
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object()) {
    // A missing `kind` counts as "Any": {"label":"main"} names no window, while
    // {"kind":"Window","label":"main"} gives "main".
    auto kind = target.value("kind", std::string("Any"));
    if (kind == "Any") return std::nullopt;
    if (auto label = target.find("label"); label != target.end() && label->is_string())
      return label->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

bool EventPlugin::handle(AppHandle&, Call& call) {
  using args::optional;
  using args::required;
  if (call.name == "listen") {
    auto event = required<std::string>(call, "event");
    if (!event) return call.reply.reject(event.error()), true;
    auto target = optional<json>(call, "target");
    if (!target) return call.reply.reject(target.error()), true;
    auto handler = required<Channel>(call, "handler");
    if (!handler) return call.reply.reject(handler.error()), true;
    // Without a named window the listener is registered under the calling window, whereas the emit
    // branch passes that absence on to the bus.
    auto window = target->has_value() ? target_window(**target) : std::nullopt;
    call.reply.resolve(bus_.listen(*event, window.value_or(call.window), *handler));
    return true;
  }
  if (call.name == "unlisten") {
    auto event = required<std::string>(call, "event");
    if (!event) return call.reply.reject(event.error()), true;
    auto id = required<std::uint64_t>(call, "eventId");
    if (!id) return call.reply.reject(id.error()), true;
    // Narrowing a larger id would wrap, 4294967296 to 0, and could name another listener; such an
    // id is skipped and the call still resolves.
    if (*id <= UINT32_MAX) bus_.unlisten(*event, static_cast<std::uint32_t>(*id));
    call.reply.resolve();
    return true;
  }
  if (call.name == "emit" || call.name == "emit_to") {
    std::optional<std::string> window;
    if (call.name == "emit_to") {
      auto target = required<json>(call, "target");
      if (!target) return call.reply.reject(target.error()), true;
      window = target_window(*target);
    }
    auto event = required<std::string>(call, "event");
    if (!event) return call.reply.reject(event.error()), true;
    auto payload = optional<json>(call, "payload");
    if (!payload) return call.reply.reject(payload.error()), true;
    // An absent or null payload goes out as null. The view passed here borrows from `window`,
    // which lives until this block ends.
    bus_.emit(*event, payload->value_or(nullptr), window ? std::optional<std::string_view>(*window) : std::nullopt);
    call.reply.resolve();
    return true;
  }
  return false;
}

bool AppPlugin::handle(AppHandle&, Call& call) {
  if (call.name == "version") return call.reply.resolve(info_.version), true;
  if (call.name == "name") return call.reply.resolve(info_.name), true;
  if (call.name == "identifier") return call.reply.resolve(info_.identifier), true;
  if (call.name == "shell_version") return call.reply.resolve(kShellVersion), true;
  return false;
}

}  // namespace velmora::shell
