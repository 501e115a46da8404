#pragma once
// JSON text to nlohmann::ordered_json in time linear in the text. The library's own parse
// inserts each key with a linear search of the object (quadratic in its key count); this
// one collects an object's members first, detects repeated keys with a hash index, and
// builds the object once at its end. Objects keep the order their keys first appear in;
// a repeated key keeps its first place and takes its last value, as the library does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/webview/json.hpp"

namespace velmora::shell {

// nullopt when the text is not one complete JSON value. `repeated`, when given, receives
// each key that the outermost object holds more than once (once per key, in the order
// of its second appearance): a caller that must not let two readings of one text
// disagree refuses those.
std::optional<json> parse_ordered_json(std::string_view text, std::vector<std::string>* repeated = nullptr);

}  // namespace velmora::shell
