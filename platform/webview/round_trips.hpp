#pragma once
// Page-to-native round trips timed on the native side: the page sends the next call as
// soon as the previous answer arrives, so the time between two arrivals is one full
// round trip. Used by the shell's bench mode (test builds) and by the bare yardstick
// in bench/shell.

#include <glib-unix.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::shell {

class RoundTrips {
 public:
  // The first arrivals warm up the path and are not counted.
  static constexpr int kWarmUp = 50;

  void expect(int count) { count_ = count; }
  bool enabled() const { return count_ > 0; }

  // The loop the page runs through `handler` (an object with postMessage).
  std::string page_script(const std::string& handler) const {
    return "(async () => { const h = " + handler + "; for (let i = 0; i < " + std::to_string(count_ + kWarmUp + 1) +
           "; i += 1) await h.postMessage({ cmd: 'plugin:app|version', args: {} }); })();";
  }

  // Records one arrival; true once every round trip has been seen.
  bool arrived() {
    arrivals_.push_back(std::chrono::steady_clock::now());
    return static_cast<int>(arrivals_.size()) >= count_ + kWarmUp + 1;
  }

  // After the load event the benchmark may hold the program idle (to read its memory):
  // with a pipe or socket on stdin, `go` runs once a line (or its end) arrives; otherwise at once.
  static void when_released(std::function<void()> go) {
    struct stat in {};
    if (fstat(STDIN_FILENO, &in) != 0 || !(S_ISFIFO(in.st_mode) || S_ISSOCK(in.st_mode))) return go();
    using Held = std::function<void()>;
    g_unix_fd_add_full(
        G_PRIORITY_DEFAULT, STDIN_FILENO, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
        +[](gint fd, GIOCondition, gpointer p) -> gboolean {
          char line[64];
          [[maybe_unused]] auto n = read(fd, line, sizeof line);
          (*static_cast<Held*>(p))();
          return G_SOURCE_REMOVE;
        },
        std::make_unique<Held>(std::move(go)).release(), +[](gpointer p) { delete static_cast<Held*>(p); });
  }

  // After the last round trip: says so, and ends the program (`quit`) once released, so
  // that the benchmark can read its memory again.
  static void finish(std::function<void()> quit) {
    std::printf("trips done\n");
    std::fflush(stdout);
    when_released(std::move(quit));
  }

  void print() const {
    std::vector<double> us;
    for (std::size_t i = kWarmUp + 1; i < arrivals_.size(); ++i)
      us.push_back(std::chrono::duration<double, std::micro>(arrivals_[i] - arrivals_[i - 1]).count());
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    std::printf("rtt %.1f %.1f\n", us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]);
    std::fflush(stdout);
  }

 private:
  int count_ = 0;
  std::vector<std::chrono::steady_clock::time_point> arrivals_;
};

}  // namespace velmora::shell
