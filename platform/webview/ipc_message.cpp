/*
 * Turns the bridge's text into a command with its arguments, or into an error text. Size and
 * bracket depth are checked on the raw text before the parser builds anything from it, and the
 * fields are validated afterwards. The reader of the leading name is separate from that path and
 * gives up on any text that does not open with `cmd`.
 */
#include "platform/webview/ipc_message.hpp"

#include "platform/webview/ordered_parse.hpp"

namespace velmora::shell {
namespace {

// Bracket depth outside strings; the text is not yet known to be JSON.
std::size_t nesting_depth(std::string_view text) {
  // `[{"a":"]["}]` gives 2, since brackets inside a string are skipped.
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    // A closer at depth zero is ignored, so the unsigned count cannot wrap.
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if ((c == ']' || c == '}') && depth > 0) --depth;
  }
  return deepest;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<std::string> leading_command(std::string_view text) {
  std::size_t at = 0;
  auto token = [&](std::string_view expected) {
    while (at < text.size() && is_space(text[at])) ++at;
    if (text.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  };
  if (!token("{") || !token("\"cmd\"") || !token(":") || !token("\"")) return std::nullopt;
  // Steps back onto the opening quote, so the slice is a whole JSON string: in `{"cmd":"a"}` start
  // is 7, the closing quote is at 9, and three characters are parsed.
  const std::size_t start = at - 1;
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  // An escape advances two characters and may pass the end; the name is then unterminated too.
  if (at >= text.size()) return std::nullopt;
  // The name alone, escapes and all, is read as JSON.
  auto name = nlohmann::json::parse(text.substr(start, at + 1 - start), nullptr, false);
  // A failed parse yields a discarded value instead of throwing, and that is not a string either.
  if (!name.is_string() || name.get_ref<const std::string&>().empty()) return std::nullopt;
  return name.get<std::string>();
}

Result<IpcRequest> parse_ipc_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes)
    return fail("invalid IPC message: " + std::to_string(text.size()) + " bytes exceed the limit of " +
                std::to_string(kMaxMessageBytes));
  if (nesting_depth(text) > kMaxMessageDepth) return fail("invalid IPC message: nested too deeply");
  auto parsed = parse_ordered_json(text);
  if (!parsed) return fail("invalid IPC message: not JSON");
  json& message = *parsed;
  if (!message.is_object()) return fail("invalid IPC message: expected an object with `cmd` and `args`");
  auto cmd = message.find("cmd");
  if (cmd == message.end()) return fail("invalid IPC message: missing command name `cmd`");
  if (!cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return fail("invalid IPC message: `cmd` must be a non-empty string");

  IpcRequest request;
  request.command = cmd->get<std::string>();
  auto bytes = message.find("bytes");
  auto args = message.find("args");
  if (bytes != message.end()) {
    if (args != message.end()) return fail("invalid IPC message: `args` and `bytes` are exclusive");
    if (!bytes->is_array()) return fail("invalid IPC message: `bytes` must be an array of bytes");
    // Accepts 0 to 255; -1 and 1.0 are refused because the parser does not store them as unsigned.
    for (const auto& b : *bytes)
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255)
        return fail("invalid IPC message: `bytes` must be an array of bytes");
    request.bytes_payload = true;
    request.args = std::move(*bytes);
    return request;
  }
  // Absent or null `args` leave the default empty object in place.
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return fail("invalid IPC message: `args` must be an object");
    request.args = std::move(*args);
  }
  return request;
}

}  // namespace velmora::shell
