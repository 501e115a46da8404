#pragma once
// The local debug log `contact_debug.log`: one line per message, appended, in the
// user's state folder. Failures are silent by design.

#include <filesystem>
#include <string_view>

namespace velmora {

inline constexpr const char* kDebugLogName = "contact_debug.log";

// $XDG_STATE_HOME/velmora, else ~/.local/state/velmora; empty when neither is known.
std::filesystem::path debug_log_dir();

// Appends `message` and a line feed to `dir`/contact_debug.log. The folder is created
// (owner only) when missing, the file with mode 0600; neither is ever opened through a
// symbolic link, and only a regular file is written (never waiting on a FIFO). Every
// failure is ignored.
void append_debug_line(const std::filesystem::path& dir, std::string_view message);

}  // namespace velmora
