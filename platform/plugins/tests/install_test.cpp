#include "platform/plugins/updater/install.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/plugins/tests/signing.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

namespace {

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
  if (geteuid() == 0) GTEST_SKIP() << "root may write everywhere";
  auto locked = dir.path / "locked";
  std::filesystem::create_directories(locked);
  write_text(locked / "velmora", "old");
  chmod(locked.c_str(), 0555);
  EXPECT_EQ(replace_program_file((locked / "velmora").string(), bytes_of("new")).error(),
            "cannot install the update: " + (locked / "velmora").string() + " is not writable by this user");
  EXPECT_EQ(read_text(locked / "velmora"), "old");
  chmod(locked.c_str(), 0755);
}
