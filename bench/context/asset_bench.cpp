// Prints what one request of the in-process scheme costs with the compiled-in table:
// the perfect-hash lookup (against a std::unordered_map over the same keys), the
// decompression, and a whole serve_asset call, per request and in total.

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/generated_assets.hpp"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

// Passes the call index to f so that the body can vary its input. The average includes the loop
// and call overhead, and calls must not be zero.
template <class F>
double ns_per_call(std::size_t calls, F&& f) {
  const auto start = Clock::now();
  for (std::size_t i = 0; i < calls; ++i) f(i);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(calls);
}

}  // namespace

int main() {
  const auto built_at = Clock::now();
  const AssetTable table = generated::asset_table();
  const double build_us = std::chrono::duration<double, std::micro>(Clock::now() - built_at).count();

  std::vector<std::string> keys;
  // Holds pointers to the table's slots rather than copies, so it may be used only while table
  // lives.
  std::unordered_map<std::string_view, const AssetTable::Slot*> map;
  for (const auto& s : table.slots()) {
    keys.emplace_back(s.key);
    map.emplace(s.key, &s);
  }
  // An empty table stops here, because the lookups below take an index modulo the number of keys.
  if (keys.empty()) return 1;

  std::printf("table: %zu files, %zu scripts, %zu displacements, %zu bytes stored for %zu (%.1f%%), built in %.1f us\n",
              table.size(), table.script_hashes().size(), table.displacements().size(), table.compressed_bytes(),
              table.uncompressed_bytes(),
              100.0 * static_cast<double>(table.compressed_bytes()) /
                  static_cast<double>(std::max<std::size_t>(table.uncompressed_bytes(), 1)),
              build_us);

  const std::size_t rounds = 2'000'000;
  // Each lookup adds to this sum and the sum is printed, which keeps the compiler from dropping
  // lookups whose result is unused.
  std::size_t found = 0;
  // Walks the keys round robin, the same sequence as the map run below, so the two times compare
  // like with like.
  const double phf = ns_per_call(rounds, [&](std::size_t i) { found += table.find(keys[i % keys.size()]) != nullptr; });
  const double hashed = ns_per_call(rounds, [&](std::size_t i) { found += map.count(keys[i % keys.size()]); });
  const double miss = ns_per_call(rounds, [&](std::size_t) { found += table.find("/no/such/file.js") != nullptr; });
  std::printf("lookup: perfect hash %.1f ns, unordered_map %.1f ns (ratio %.2f), miss %.1f ns  [%zu]\n", phf, hashed,
              phf / hashed, miss, found);

  std::size_t bytes = 0;
  const auto start = Clock::now();
  const std::size_t passes = 5;
  // Every file is fetched once per pass, so the average below divides by passes times keys and
  // weighs small and large files equally.
  for (std::size_t p = 0; p < passes; ++p)
    for (const auto& k : keys) bytes += table.get(k)->size();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("decompress: %.1f us per file on average, %.0f MB/s of output\n",
              seconds * 1e6 / static_cast<double>(passes * keys.size()), static_cast<double>(bytes) / seconds / 1e6);

  std::string largest = "app://localhost";
  std::size_t largest_size = 0;
  // Keeps the first of equally large files. If every file is empty, the bare root address set
  // above remains.
  for (const auto& s : table.slots())
    if (s.size > largest_size) largest_size = s.size, largest = "app://localhost" + std::string(s.key);
  // Covers a file named directly, a route with a query, a path that is not expected to exist, and
  // the largest file.
  for (const std::string& uri :
       {std::string("app://localhost/index.html"), std::string("app://localhost/dashboard?tab=1"),
        std::string("app://localhost/no/such/route"), largest}) {
    // This untimed call supplies the key and size to print, and shows which file the address
    // resolved to.
    const ServedAsset first = serve_asset(table, uri);
    const double ns = ns_per_call(200, [&](std::size_t) { bytes += serve_asset(table, uri).bytes.size(); });
    std::printf("serve_asset %-34s -> %-22s %8zu bytes  %.1f us per request\n", uri.c_str(), first.key.c_str(),
                first.bytes.size(), ns / 1000.0);
  }
  // Exits with 1 if no request produced output. Using the sum here also keeps the work from being
  // optimised away.
  return bytes == 0;
}
