#pragma once
// What the program writes is the user's alone. The web view keeps the identity provider's
// tokens in its local storage; under the usual 022 file-creation mask those files, and the
// folders they sit in, would be readable by every user of the computer.
//
// From start-up on the program's file-creation mask is owner-only, and with it that of the
// web view's processes, which inherit it whenever they start; the programs it starts for
// the user (a browser, a mail program) get the user's own mask back. The program's folders
// are created owner-only, and one that an earlier version left open is closed at start.

#include <sys/stat.h>

#include <filesystem>

namespace velmora::shell {

namespace detail {
inline mode_t user_mask = 022;
inline bool mask_taken = false;
}  // namespace detail

// Once, at start-up, while the program still runs one thread.
inline void make_files_private() {
  if (detail::mask_taken) return;
  detail::user_mask = ::umask(077);
  detail::mask_taken = true;
}

// The file-creation mask the program was started with.
inline mode_t user_file_mask() { return detail::mask_taken ? detail::user_mask : 022; }

// `folder` and any missing folders above it, created owner-only; when it exists open to
// group or others, it and everything below it lose that access (links are not followed,
// and a folder that is itself a link is left as the user made it).
void make_private_folder(const std::filesystem::path& folder);

// The same for a folder that may not exist: nothing is created.
void close_private_folder(const std::filesystem::path& folder);

}  // namespace velmora::shell
