#pragma once
// The page's call as it arrives over the bridge: the JSON text of {cmd, args} (or
// {cmd, bytes} for a raw payload). Anything else is refused with a plain text before
// any command sees it, a text that names `cmd`, `args` or `bytes` twice included: the
// name read ahead of the parse and the name dispatched can then never differ.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"
#include "platform/webview/json.hpp"

namespace velmora::shell {

// Large enough for any snapshot the interface sends, small enough that a runaway page
// cannot make the main thread parse for seconds.
inline constexpr std::size_t kMaxMessageBytes = 64u << 20;
// Deeper nesting than this is never legitimate and would make later recursive walks
// (printing, copying) costly.
inline constexpr std::size_t kMaxMessageDepth = 256;

struct IpcRequest {
  std::string command;
  json args = json::object();
  bool bytes_payload = false;
};

Result<IpcRequest> parse_ipc_message(std::string_view text);

// The command name of a text that opens with `{"cmd":"<name>"` (the bridge sends its
// calls so), read by a skim that builds nothing; nullopt for any other text. Lets a
// caller that may call nothing be refused without the cost of its arguments. A text
// whose outermost object names `cmd` more than once is refused here as by the parse.
Result<std::optional<std::string>> leading_command(std::string_view text);

}  // namespace velmora::shell
