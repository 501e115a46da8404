/*
 * Gives tests a temporary folder, real minisign keys and signatures, and Base64 text. KeyPair runs
 * the tool through run_tool and reads the files it writes, so minisign must be on the search path.
 * The folder has to outlive the keys and files placed in it.
 */
#pragma once
// Test keys and signatures made with the minisign tool itself, in a fresh folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Declared by hand because POSIX leaves this variable out of its headers; the tool gets it as its
// environment.
extern char** environ;

namespace velmora::plugins::testing {

// Takes the words by value because argv needs writable characters. Returns the tool's exit code,
// or -1 when it could not start or did not exit normally.
inline int run_tool(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  // The argument list must end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty standard input keeps the tool from waiting for an answer. Standard output is dropped
  // as well, but error messages stay visible.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string read_text(const std::filesystem::path& p) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed before the next statement runs.
  std::ofstream(p, std::ios::binary) << text;
}

// Must not be copied: the first copy to be destroyed would delete the folder under the other.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string of its own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-plugins-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    return names;
  }
};

// A passwordless key pair "<name>.pub" / "<name>.key" in `dir`.
struct KeyPair {
  std::filesystem::path pub, sec;
  KeyPair(const std::filesystem::path& dir, const std::string& name)
      : pub(dir / (name + ".pub")), sec(dir / (name + ".key")) {
    // The key gets no password, so signing never has to ask for one, and existing files are
    // overwritten.
    EXPECT_EQ(run_tool({"minisign", "-G", "-W", "-f", "-p", pub.string(), "-s", sec.string()}), 0);
  }
  std::string public_file() const { return read_text(pub); }
  // Signs `file` into `file`.minisig; legacy = the whole-file "Ed" form.
  std::string sign(const std::filesystem::path& file, bool legacy, const std::string& trusted = "release") const {
    std::vector<std::string> words{"minisign", "-S", "-s", sec.string(), "-t", trusted, "-m", file.string()};
    // Inserted after the first two words, which gives "minisign -S -l -s ...".
    if (legacy) words.insert(words.begin() + 2, "-l");
    EXPECT_EQ(run_tool(words), 0);
    // Signing the same file again writes to the same signature file; the returned text stays valid
    // for the caller.
    return read_text(file.string() + ".minisig");
  }
};

// Standard Base64 with padding.
inline std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep bytes of 128 and above from being sign-extended into the other bits. "Man"
    // gives 0x4D616E, whose four groups 19, 22, 5 and 46 become "TWFu".
    unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    out += {abc[n >> 18], abc[(n >> 12) & 63], abc[(n >> 6) & 63], abc[n & 63]};
  }
  // One or two bytes may remain. One gives two digits and two padding signs, so "M" becomes
  // "TQ==".
  if (i + 1 == bytes.size()) {
    unsigned n = (unsigned char)bytes[i] << 16;
    out += {abc[n >> 18], abc[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    // Two bytes fill three digits, so "Ma" becomes "TWE=".
    unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += {abc[n >> 18], abc[(n >> 12) & 63], abc[(n >> 6) & 63], '='};
  }
  return out;
}

}  // namespace velmora::plugins::testing
