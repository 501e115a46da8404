/*
 * Checks on real files that private folders end up open to their owner alone, and that new files
 * are made so by the process's file mask. The folder tests work below a scratch root made before
 * each test and removed after it, set loose modes there, call make_private_folder or
 * close_private_folder and read the modes back. The mask test changes state of the whole process
 * and restores it at the end.
 */
#include "platform/webview/private_files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace velmora::shell {
namespace {

namespace fs = std::filesystem;

// lstat reports on a link itself and does not follow it. The mask 07777 drops the file type and
// keeps the permission and special bits.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

void write(const fs::path& p, mode_t mode) {
  std::ofstream(p) << "x";
  ::chmod(p.c_str(), mode);
}

struct PrivateFolder : ::testing::Test {
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    root = fs::temp_directory_path() / ("velmora-private-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(PrivateFolder, AMissingFolderIsCreatedOwnerOnlyWithTheFoldersAboveIt) {
  make_private_folder(root / "share" / "com.velmora.desktop");
  EXPECT_EQ(mode_of(root / "share"), 0700u);
  EXPECT_EQ(mode_of(root / "share" / "com.velmora.desktop"), 0700u);
}

// An earlier version's data folder: the identity provider's tokens readable by everyone.
TEST_F(PrivateFolder, AnOpenFolderIsClosedWithEverythingBelowItButNotWhatLinksLeadTo) {
  const fs::path data = root / "data";
  fs::create_directories(data / "localstorage");
  ::chmod(data.c_str(), 0755);
  ::chmod((data / "localstorage").c_str(), 0775);
  write(data / "localstorage" / "app_localhost_0.localstorage-wal", 0644);
  write(data / "hsts-storage.sqlite", 0664);
  write(data / "owner-only", 0600);
  // Outside the folder but reachable through the link in it: its mode must stay 0644.
  write(root / "elsewhere", 0644);
  fs::create_symlink(root / "elsewhere", data / "link");

  make_private_folder(data);

  EXPECT_EQ(mode_of(data), 0700u);
  EXPECT_EQ(mode_of(data / "localstorage"), 0700u);
  EXPECT_EQ(mode_of(data / "localstorage" / "app_localhost_0.localstorage-wal"), 0600u);
  EXPECT_EQ(mode_of(data / "hsts-storage.sqlite"), 0600u);
  EXPECT_EQ(mode_of(data / "owner-only"), 0600u);
  EXPECT_EQ(mode_of(root / "elsewhere"), 0644u);
}

TEST_F(PrivateFolder, AFolderThatIsALinkIsLeftAsTheUserMadeIt) {
  fs::create_directories(root / "target");
  ::chmod((root / "target").c_str(), 0755);
  fs::create_directory_symlink(root / "target", root / "data");
  make_private_folder(root / "data");
  close_private_folder(root / "data");
  EXPECT_EQ(mode_of(root / "target"), 0755u);
}

TEST_F(PrivateFolder, ClosingCreatesNothing) {
  close_private_folder(root / "state" / "velmora");
  EXPECT_FALSE(fs::exists(root / "state"));
  fs::create_directories(root / "state");
  ::chmod((root / "state").c_str(), 0755);
  close_private_folder(root / "state");
  EXPECT_EQ(mode_of(root / "state"), 0700u);
}

TEST(FileMask, OwnerOnlyFromStartUpOnWhileTheUsersOwnIsKept) {
  // umask returns the old mask only while setting a new one, so this saves the runner's mask and
  // puts a known one in place for make_files_private to find.
  const mode_t before = ::umask(022);
  make_files_private();
  const mode_t now = ::umask(077);
  EXPECT_EQ(now, 077u);
  EXPECT_EQ(user_file_mask(), 022u);
  // Taken once: a second call keeps the user's mask.
  make_files_private();
  EXPECT_EQ(user_file_mask(), 022u);
  ::umask(before);
}

}  // namespace
}  // namespace velmora::shell
