#include "platform/webview/private_files.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace velmora::shell {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

void take_away_others(const fs::path& path, mode_t mode) { ::chmod(path.c_str(), mode & ~kOthers & 07777); }

}  // namespace

void close_private_folder(const fs::path& folder) {
  struct stat top {};
  if (folder.empty() || ::lstat(folder.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) return;
  // A folder already closed needs no walk: nobody else can reach what lies below it.
  if ((top.st_mode & kOthers) == 0) return;
  // The folder first: nobody else gets in while its contents are being closed.
  take_away_others(folder, top.st_mode);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    struct stat st {};
    // Links are neither followed nor changed (their own mode means nothing).
    if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
    if (st.st_mode & kOthers) take_away_others(it->path(), st.st_mode);
  }
}

void make_private_folder(const fs::path& folder) {
  if (folder.empty()) return;
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
  close_private_folder(folder);
}

}  // namespace velmora::shell
