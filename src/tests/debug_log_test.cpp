/*
 * Exercises the debug log against a real temporary folder: where the folder is looked up, which
 * modes new entries get, and what happens when something other than a plain file or folder is in
 * the way. Since append_debug_line returns nothing and hides its failures, the tests judge it by
 * what is on disk afterwards. The fixture gives each test an empty root, while environment, umask
 * and working folder belong to the whole process, so a test that changes one puts it back itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "src/debug_log.hpp"

using namespace velmora;

namespace {

struct DebugLog : ::testing::Test {
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("velmora-debuglog-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path root;
};

}  // namespace

TEST_F(DebugLog, LivesInTheStateFolder) {
  // Copied into strings because a later setenv may invalidate the pointer getenv returned.
  std::string saved_state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_STATE_HOME", "/state/here", 1);
  EXPECT_EQ(debug_log_dir(), std::filesystem::path("/state/here/velmora"));
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(debug_log_dir(), std::filesystem::path("/home/someone/.local/state/velmora"));
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(debug_log_dir(), std::filesystem::path("/home/someone/.local/state/velmora"));
  // A variable that was set but empty comes back unset; debug_log_dir treats both alike, as
  // neither starts with '/'.
  if (saved_state.empty()) ::unsetenv("XDG_STATE_HOME");
  else ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
  ::setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(DebugLog, CreatesFolderAndOwnerOnlyFile) {
  auto dir = root / "state" / "velmora";
  // With the mask cleared, the modes checked below come from the code alone; a mask of 077 would
  // turn even a 0666 request into 0600.
  mode_t old = ::umask(0);
  append_debug_line(dir, "x");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / kDebugLogName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(read(dir / kDebugLogName), "x\n");
}

TEST_F(DebugLog, NeverWritesThroughASymbolicLink) {
  auto target = root / "target.txt";
  { std::ofstream(target) << "keep\n"; }
  auto dir = root / "velmora";
  // The folder is real here, so the call gets as far as opening the log, where O_NOFOLLOW refuses
  // the link.
  std::filesystem::create_directories(dir);
  std::filesystem::create_symlink(target, dir / kDebugLogName);
  append_debug_line(dir, "attack");
  EXPECT_EQ(read(target), "keep\n");

  // A linked folder is refused as well.
  auto real = root / "real";
  std::filesystem::create_directories(real);
  std::filesystem::create_directory_symlink(real, root / "linked");
  append_debug_line(root / "linked", "attack");
  EXPECT_FALSE(std::filesystem::exists(real / kDebugLogName));
}

TEST_F(DebugLog, AFifoAtThePathIsNeitherWaitedOnNorWritten) {
  auto dir = root / "velmora";
  std::filesystem::create_directories(dir);
  const auto fifo = dir / kDebugLogName;
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The two rounds stop at different points: without a reader the non-blocking open for writing
  // fails, with one it succeeds and the regular-file check has to refuse.
  for (bool with_reader : {false, true}) {
    SCOPED_TRACE(with_reader ? "a reader holds the FIFO open" : "no reader");
    int reader = with_reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (with_reader) {
      ASSERT_GE(reader, 0);
    }
    auto call = std::async(std::launch::async, [&] { append_debug_line(dir, "line"); });
    // The future's destructor waits for the task, so a writer still blocked would hang the test
    // instead of failing it.
    if (call.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Let the blocked writer go so that the test ends, then fail.
      if (reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      call.wait();
      ADD_FAILURE() << "append_debug_line waited on the FIFO";
    }
    if (reader >= 0) {
      char buffer[16];
      // 0 means no writer is left and -1 that nothing is there to read; a positive count would be
      // bytes of the line.
      EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "the line went into the FIFO";
      ::close(reader);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  }
}

TEST_F(DebugLog, FailuresAreSilent) {
  // Unwritable even for root: a file in the folder's place, a folder in the log's place,
  // and no folder at all (nothing lands in the working folder). Each call returns and
  // leaves everything as it was.
  auto blocker = root / "file";
  { std::ofstream(blocker) << "not a folder"; }
  append_debug_line(blocker / "velmora", "x");
  auto dir = root / "velmora";
  std::filesystem::create_directories(dir / kDebugLogName);
  append_debug_line(dir, "x");
  const auto cwd = std::filesystem::current_path();
  // If an empty folder were taken as a relative path, the log would land in root and show up in
  // the listing below.
  std::filesystem::current_path(root);
  append_debug_line({}, "x");
  std::filesystem::current_path(cwd);

  EXPECT_EQ(read(blocker), "not a folder");
  std::set<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    found.insert(e.path().lexically_relative(root).string() + (e.is_directory() ? "/" : ""));
  EXPECT_EQ(found, (std::set<std::string>{"file", "velmora/", std::string("velmora/") + kDebugLogName + "/"}));
}
