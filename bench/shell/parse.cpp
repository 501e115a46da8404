// The page message parse: time per key for objects of 10^4, 10^5 and 10^6 keys (the
// parse must stay linear: the same time per key at every size), beside the library's own
// ordered parse where that finishes in reasonable time, and a 60 MB text. Prints figures only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/webview/call_sequence.hpp"
#include "platform/webview/ipc_message.hpp"

namespace {

using velmora::shell::parse_ipc_message;

std::string call_with_keys(std::size_t n) {
  std::string text = R"({"cmd":"plugin:app|version","args":{)";
  for (std::size_t i = 0; i < n; ++i)
    text += (i ? ",\"k" : "\"k") + std::to_string(i * 7919 % n) + "\":" + std::to_string(i);
  return text + "}}";
}

// Median of a few runs, in nanoseconds.
template <class F>
double median_ns(int runs, F f) {
  std::vector<double> ns;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2];
}

}  // namespace

int main() {
  std::printf("page message parse, time per key (median of runs)\n");
  const std::size_t sizes[] = {10'000, 100'000, 1'000'000};
  double per_key[3] = {};
  for (int s = 0; s < 3; ++s) {
    std::string text = call_with_keys(sizes[s]);
    per_key[s] = median_ns(s == 2 ? 3 : 7,
                           [&] {
                             auto r = parse_ipc_message(text);
                             if (!r || r->args.size() != sizes[s]) std::abort();
                           }) /
                 static_cast<double>(sizes[s]);
    std::printf("  %8zu keys (%5.1f MB)  %7.1f ns/key\n", sizes[s], text.size() / 1e6, per_key[s]);
  }
  std::printf("  ratio per key  10^5/10^4 %.2f  10^6/10^4 %.2f  (goal <= 1.5)\n", per_key[1] / per_key[0],
              per_key[2] / per_key[0]);

  // The library's own ordered parse, for comparison (quadratic: 10^5 keys take seconds).
  for (std::size_t n : {std::size_t{10'000}, std::size_t{30'000}}) {
    std::string text = call_with_keys(n);
    double ns = median_ns(3, [&] { (void)nlohmann::ordered_json::parse(text); });
    std::printf("  library ordered_json::parse %6zu keys  %7.1f ns/key\n", n, ns / static_cast<double>(n));
  }

  std::string big = R"({"cmd":"plugin:app|version","args":{"blob":")" + std::string(60u << 20, 'x') + "\"}}";
  double ms = median_ns(3, [&] { (void)parse_ipc_message(big); }) / 1e6;
  std::printf("  60 MB text argument  %.1f ms (parsed off the main thread above %zu KB)\n", ms,
              velmora::shell::kInlineParseBytes / 1024);
  return 0;
}
