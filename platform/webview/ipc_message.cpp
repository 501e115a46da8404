#include "platform/webview/ipc_message.hpp"

#include <algorithm>
#include <vector>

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

std::string repeated_text(std::string_view key) {
  return "invalid IPC message: `" + std::string(key) + "` appears more than once";
}

// The end of the string token that opens at `at` (one past its closing quote), or npos.
std::size_t string_end(std::string_view text, std::size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') ++at;
    else if (text[at] == '"') return at + 1;
  }
  return std::string_view::npos;
}

// A string token read as JSON; nullopt when it is not a valid string.
std::optional<std::string> decode_string(std::string_view token) {
  auto value = nlohmann::json::parse(token, nullptr, false);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// Whether a key token names `cmd`, escapes and all (`"\u0063md"` does).
bool names_cmd(std::string_view token) {
  if (token == "\"cmd\"") return true;
  return token.find('\\') != std::string_view::npos && decode_string(token) == "cmd";
}

// The name of a `"cmd": "<name>"` member whose key ends just before `at`: a non-empty string.
std::optional<std::string> name_after(std::string_view text, std::size_t at) {
  const auto skip_space = [&] {
    while (at < text.size() && is_space(text[at])) ++at;
  };
  skip_space();
  if (at >= text.size() || text[at] != ':') return std::nullopt;
  ++at;
  skip_space();
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  const std::size_t end = string_end(text, at);
  if (end == std::string_view::npos) return std::nullopt;
  auto name = decode_string(text.substr(at, end - at));
  if (!name || name->empty()) return std::nullopt;
  return name;
}

}  // namespace

Result<std::optional<std::string>> leading_command(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_space(text[at])) ++at;
  if (at >= text.size() || text[at] != '{') return std::optional<std::string>();

  // The outermost object's keys: the strings at depth 1 right after its `{` or a `,`.
  std::optional<std::string> name;
  std::size_t depth = 0, keys = 0, cmd_keys = 0;
  bool expect_key = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      const std::size_t end = string_end(text, at);
      if (end == std::string_view::npos) break;
      const std::string_view token = text.substr(at, end - at);
      if (depth == 1 && expect_key && names_cmd(token)) {
        if (++cmd_keys > 1) return fail(repeated_text("cmd"));
        // Only a literal "cmd" as the first member names the command.
        if (keys == 0 && token == "\"cmd\"") name = name_after(text, end);
      }
      if (depth == 1 && expect_key) ++keys;
      expect_key = false;
      at = end - 1;
    } else if (c == '{' || c == '[') {
      expect_key = ++depth == 1 && c == '{';
    } else if (c == '}' || c == ']') {
      if (depth == 0 || --depth == 0) break;
      expect_key = false;
    } else if (c == ',') {
      expect_key = depth == 1;
    } else if (!is_space(c)) {
      expect_key = false;
    }
  }
  return name;
}

Result<IpcRequest> parse_ipc_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes)
    return fail("invalid IPC message: " + std::to_string(text.size()) + " bytes exceed the limit of " +
                std::to_string(kMaxMessageBytes));
  if (nesting_depth(text) > kMaxMessageDepth) return fail("invalid IPC message: nested too deeply");
  std::vector<std::string> repeated;
  auto parsed = parse_ordered_json(text, &repeated);
  if (!parsed) return fail("invalid IPC message: not JSON");
  json& message = *parsed;
  if (!message.is_object()) return fail("invalid IPC message: expected an object with `cmd` and `args`");
  // The parse keeps a repeated key's last value; a reader that stops at the first would
  // see another message. Only one reading is allowed.
  for (std::string_view key : {"cmd", "args", "bytes"})
    if (std::find(repeated.begin(), repeated.end(), key) != repeated.end()) return fail(repeated_text(key));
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
    for (const auto& b : *bytes)
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255)
        return fail("invalid IPC message: `bytes` must be an array of bytes");
    request.bytes_payload = true;
    request.args = std::move(*bytes);
    return request;
  }
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return fail("invalid IPC message: `args` must be an object");
    request.args = std::move(*args);
  }
  return request;
}

}  // namespace velmora::shell
