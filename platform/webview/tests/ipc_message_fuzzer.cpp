// libFuzzer entry: any text the page can send must end in a request or a rejection text,
// never a crash, and an accepted request always has a command and object/byte arguments.
// The linear parse must agree with the library's own (values, key order, refusals), and
// the command name read ahead of the parse must be the one the parse finds: a text that
// names `cmd` twice is refused by both readings.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/webview/ipc_message.hpp"
#include "platform/webview/ordered_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto ours = velmora::shell::parse_ordered_json(text);
  auto reference = nlohmann::ordered_json::parse(text, nullptr, false);
  if (ours.has_value() == reference.is_discarded()) std::abort();
  if (ours && ours->dump() != reference.dump()) std::abort();

  auto request = velmora::shell::parse_ipc_message(text);
  auto leading = velmora::shell::leading_command(text);
  if (!leading && leading.error() != "invalid IPC message: `cmd` appears more than once") std::abort();
  if (!request) {
    if (request.error().rfind("invalid IPC message: ", 0) != 0) std::abort();
    // The skim ahead finds every repeated name the parse finds.
    if (request.error() == "invalid IPC message: `cmd` appears more than once" && leading) std::abort();
    return 0;
  }
  // What the skim refuses is never dispatched, and a name it reads is the one dispatched.
  if (!leading) std::abort();
  if (request->command.empty()) std::abort();
  if (*leading && **leading != request->command) std::abort();
  if (request->bytes_payload ? !request->args.is_array() : !request->args.is_object()) std::abort();
  return 0;
}
