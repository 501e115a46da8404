// Fuzzes the argument decoding of the sixteen commands. Input: the command name, a
// line feed, then the argument object as JSON text. Decoding must never crash, and a
// rejection always carries the "invalid args `key` for command `name`: " prefix.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugins/gattway/commands.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto nl = input.find('\n');
  if (nl == std::string::npos) return 0;
  const std::string name = input.substr(0, nl);
  auto args = nlohmann::ordered_json::parse(input.substr(nl + 1), nullptr, false);
  if (args.is_discarded()) return 0;
  for (bool bytes : {false, true}) {
    velmora::shell::Call call{
        "plugin:gattway|" + name,
        "gattway",
        name,
        args,
        bytes,
        "main",
        velmora::shell::Reply([](velmora::shell::Outcome) {}),
        [](std::uint32_t id) { return velmora::shell::Channel(id, [](nlohmann::ordered_json) { return true; }); }};
    auto decoded = velmora::gattway::cmd::decode(call);
    if (!decoded || *decoded) continue;
    const std::string prefix = "invalid args `";
    const std::string& text = decoded->error();
    if (text.compare(0, prefix.size(), prefix) != 0 || text.find("` for command `" + name + "`: ") == std::string::npos)
      std::abort();
  }
  return 0;
}
