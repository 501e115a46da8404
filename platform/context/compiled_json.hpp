#pragma once
// JSON texts that the build-time generator wrote (and checked) into the program. Parsed
// in one place so the generated code does not instantiate the parser again.

#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {
nlohmann::json parse_compiled_json(std::string_view text);
// The same, keeping each object's members in the order written (the plug-in sections).
nlohmann::ordered_json parse_compiled_ordered_json(std::string_view text);
}  // namespace velmora
