#pragma once
// Start-up phase marks for bench/shell. A mark prints "mark <monotonic ns> <phase>" on
// stdout; the benchmark places it on its own clock (the same CLOCK_MONOTONIC) against
// the moment it started the program. The shell marks only in a test build with
// VELMORA_TEST_BENCH set; the bare yardstick prints its marks unconditionally.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmora::shell {

inline void print_start_mark(std::string_view phase, std::string_view detail = {}) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::string line = "mark " + std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + " ";
  line += phase;
  if (!detail.empty()) line.append(" ").append(detail);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

#ifdef VELMORA_TEST_BUILD
inline bool start_marks_enabled() {
  static const bool enabled = std::getenv("VELMORA_TEST_BENCH") != nullptr;
  return enabled;
}
#else
constexpr bool start_marks_enabled() { return false; }
#endif

inline void start_mark(std::string_view phase, std::string_view detail = {}) {
  if (start_marks_enabled()) print_start_mark(phase, detail);
}

}  // namespace velmora::shell
