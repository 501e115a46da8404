#include "src/debug_log.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/webview/private_files.hpp"

namespace velmora {
namespace {

// A file descriptor closed on scope exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::filesystem::path debug_log_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // The base-directory rules ignore a relative value.
  if (state && state[0] == '/') return std::filesystem::path(state) / "velmora";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::filesystem::path(home) / ".local" / "state" / "velmora";
}

void append_debug_line(const std::filesystem::path& dir, std::string_view message) {
  if (dir.empty()) return;
  shell::make_private_folder(dir);
  Fd folder{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (folder.fd < 0) return;
  // O_NONBLOCK: a FIFO put at the path must not hold the caller until someone reads it;
  // anything but a regular file is then refused.
  Fd file{
      ::openat(folder.fd, kDebugLogName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)};
  if (file.fd < 0) return;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::string line(message);
  line += '\n';
  // One write for the whole line; a short write continues where it stopped.
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(file.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace velmora
