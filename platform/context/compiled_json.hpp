#pragma once
// JSON texts that the build-time generator wrote (and checked) into the program. Parsed
// in one place so the generated code does not instantiate the parser again.

#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {
nlohmann::json parse_compiled_json(std::string_view text);
}
