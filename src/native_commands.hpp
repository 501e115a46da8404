#pragma once
// The program's own commands (bare names, no "plugin:" prefix). Synchronous ones run on
// the main thread and answer before returning; asynchronous ones answer later from the
// worker pool (platform/webview/async_command.hpp).

#include <filesystem>

#include "platform/webview/plugin.hpp"

namespace velmora {

// Handles start_ecg_log, append_ecg_log, save_ecg_snapshot and append_debug_log;
// false for any other name. The debug log goes to `debug_dir`.
bool handle_native_command(shell::AppHandle& app, shell::Call& call, const std::filesystem::path& debug_dir);

// The handler installed after the registration list.
shell::CommandHandler native_command_handler();

}  // namespace velmora
