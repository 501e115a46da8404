#pragma once
// The shell's one JSON type: objects keep their members in the order they were written
// (a page's arguments, answers, events, channel values, plug-in settings).

#include <nlohmann/json.hpp>

namespace velmora::shell {

using json = nlohmann::ordered_json;

}  // namespace velmora::shell
