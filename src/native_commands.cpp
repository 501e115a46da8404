/*
 * Matches a call's name against the program's own commands and answers through the call's reply.
 * True means the name was claimed, even when the answer is a rejection; false leaves the reply
 * untouched so that another handler can take the call.
 */
#include "src/native_commands.hpp"

#include "platform/webview/args.hpp"
#include "plugins/gattway/lib.hpp"
#include "src/debug_log.hpp"

namespace velmora {

using shell::args::required;

bool handle_native_command([[maybe_unused]] shell::AppHandle& app, shell::Call& call,
                           const std::filesystem::path& debug_dir) {
  const std::string& name = call.name;
  if (name == "start_ecg_log") {
    call.reply.resolve();
    return true;
  }
  // Accepted and discarded: nothing records scan logs on this platform.
  if (name == "append_ecg_log" || name == "save_ecg_snapshot") {
    // The text is still required although it is dropped: append_ecg_log without "rows", or
    // save_ecg_snapshot without "csv", is rejected.
    auto text = required<std::string>(call, name == "append_ecg_log" ? "rows" : "csv");
    if (!text) call.reply.reject(text.error());
    else call.reply.resolve();
    return true;
  }
  if (name == "append_debug_log") {
    auto message = required<std::string>(call, "message");
    if (!message) {
      call.reply.reject(message.error());
      return true;
    }
    append_debug_line(debug_dir, *message);
    // append_debug_line reports no failures, so this success does not prove that the line was
    // written.
    call.reply.resolve();
    return true;
  }
  // The Bluetooth LE plug-in's on-demand initialisation, on the worker pool.
  if (name == "init_bluetooth") {
    gattway::init_bluetooth(app, call.reply);
    return true;
  }
  return false;
}

shell::CommandHandler native_command_handler() {
  // The log folder is worked out afresh for every call, before the name is matched.
  return [](shell::AppHandle& app, shell::Call& call) { return handle_native_command(app, call, debug_log_dir()); };
}

}  // namespace velmora
