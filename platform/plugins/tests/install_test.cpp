/*
 * Checks that replace_program_file refuses a missing path, a folder and a program in a read-only
 * folder, and that the old program survives. Permission bits do not stop root, so under root the
 * last case runs in a forked child with dropped privileges that reports through its exit code.
 */
#include "platform/plugins/updater/install.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/plugins/tests/signing.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

namespace {

// The span does not own the bytes; a temporary string passed in lives only until the end of the
// calling statement.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(Install, RefusesWhatIsNotAWritableRegularFile) {
  TempDir dir;
  EXPECT_NE(replace_program_file((dir.path / "missing").string(), bytes_of("x")).error().find("cannot install"),
            std::string::npos);
  EXPECT_EQ(replace_program_file(dir.path.string(), bytes_of("x")).error(),
            "cannot install the update: " + dir.path.string() + " is not a regular file");
  auto locked = dir.path / "locked";
  std::filesystem::create_directories(locked);
  write_text(locked / "velmora", "old");
  // Only the folder loses its write permission; for its owner the file itself stays writable.
  chmod(locked.c_str(), 0555);
  const std::string target = (locked / "velmora").string();
  const std::string expected = "cannot install the update: " + target + " is not writable by this user";
  if (geteuid() != 0) {
    EXPECT_EQ(replace_program_file(target, bytes_of("new")).error(), expected);
  } else {
    // Root may write everywhere: try as an unprivileged user in a child process.
    chmod(dir.path.c_str(), 0755);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first, because after setuid the process may no longer change it.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      // _exit skips destructors, so the child does not delete the folder the parent still uses.
      _exit(replace_program_file(target, bytes_of("new")).error() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another answer; 2: could not drop privileges";
  }
  EXPECT_EQ(read_text(locked / "velmora"), "old");
  // The folder must hold nothing but the program, so a refused install may not leave a temporary
  // file.
  EXPECT_EQ(std::vector<std::string>(1, "velmora"), [&] {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(locked)) names.push_back(e.path().filename().string());
    return names;
  }());
  // Without write permission on the folder, TempDir could not delete the file in it.
  chmod(locked.c_str(), 0755);
}
