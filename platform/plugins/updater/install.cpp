/*
 * Installs new program bytes by writing a complete temporary file and renaming it over the target.
 * The order carries the guarantee: check the target, write, set the mode, flush, close, and only
 * then rename. Each failure before the rename leaves the target untouched.
 */
#include "platform/plugins/updater/install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velmora::plugins {
namespace {

// "/opt/app/velmora" gives "/opt/app", "/velmora" gives "/", and a bare "velmora" gives ".".
std::string folder_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string why(const std::string& what) { return what + ": " + std::strerror(errno); }

// write may take only part of the bytes or be interrupted by a signal, so the span shrinks by what
// was written until none is left.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Status replace_program_file(const std::string& target, std::span<const std::uint8_t> bytes) {
  struct stat info {};
  // lstat does not follow links: a symbolic link is refused below, since the rename would replace
  // the link and not the file it points to.
  if (::lstat(target.c_str(), &info) != 0) return fail(why("cannot install the update: " + target));
  if (!S_ISREG(info.st_mode)) return fail("cannot install the update: " + target + " is not a regular file");
  const std::string folder = folder_of(target);
  if (::access(folder.c_str(), W_OK) != 0 || ::access(target.c_str(), W_OK) != 0)
    return fail("cannot install the update: " + target + " is not writable by this user");

  // Beside the target, because rename works only within one file system.
  std::string temp = folder + "/.velmora-update-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return fail(why("cannot install the update: temporary file in " + folder));
  temp = name.data();
  auto give_up = [&](const std::string& text) -> Status {
    // close and unlink may overwrite errno, which why() reads for the message.
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return fail(why("cannot install the update: " + text));
  };
  if (!write_all(fd, bytes)) return give_up("writing " + temp);
  // mkostemp creates the file with mode 0600; without this step the new program would lose its
  // execute bits.
  if (::fchmod(fd, info.st_mode & 07777) != 0) return give_up("setting the mode of " + temp);
  // Flushed before the rename, or a crash could leave the program's name on a file with missing
  // contents.
  if (::fsync(fd) != 0) return give_up("flushing " + temp);
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail(why("cannot install the update: closing " + temp));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail(why("cannot install the update: replacing " + target));
  }
  // Flushes the folder entry so that the rename itself survives a power loss. The new file is
  // already in place, so a failure here is not reported.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace velmora::plugins
