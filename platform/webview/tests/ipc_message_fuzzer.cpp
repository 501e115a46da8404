// libFuzzer entry: any text the page can send must end in a request or a rejection text,
// never a crash, and an accepted request always has a command and object/byte arguments.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/webview/ipc_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto request = velmora::shell::parse_ipc_message(text);
  if (!request) {
    if (request.error().rfind("invalid IPC message: ", 0) != 0) std::abort();
    return 0;
  }
  if (request->command.empty()) std::abort();
  if (request->bytes_payload ? !request->args.is_array() : !request->args.is_object()) std::abort();
  return 0;
}
