#include "platform/context/compiled_json.hpp"

namespace velmora {

nlohmann::json parse_compiled_json(std::string_view text) {
  // The generator wrote this text from a parsed value, so it always parses.
  return nlohmann::json::parse(text.begin(), text.end());
}

nlohmann::ordered_json parse_compiled_ordered_json(std::string_view text) {
  return nlohmann::ordered_json::parse(text.begin(), text.end());
}

}  // namespace velmora
