/*
 * Finds a collision-free layout that gives n distinct keys exactly n slots. build tries hash keys
 * in turn; for each one, try_key groups the keys into buckets and searches a displacement pair per
 * bucket that sends its members to free slots. Lookups must hash with the same `hashes` function
 * and the chosen hash key, or they land on other slots.
 */
#include "platform/context/perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "platform/context/siphash.hpp"

namespace velmora::perfect_hash {

KeyHashes hashes(std::uint64_t hash_key, std::string_view key) {
  const siphash::Hash128 h = siphash::sip13_128(0, hash_key, key);
  return KeyHashes{static_cast<std::uint32_t>(h.low >> 32), static_cast<std::uint32_t>(h.low),
                   static_cast<std::uint32_t>(h.high)};
}

namespace {

// Hash keys are tried in a fixed sequence so that builds are reproducible.
std::uint64_t candidate_key(std::uint64_t attempt) {
  // Adding 1 keeps attempt 0 from yielding 0, which the mixing steps below would leave at 0.
  std::uint64_t z = 0x9e3779b97f4a7c15ULL * (attempt + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::optional<Layout> try_key(std::uint64_t hash_key, std::span<const std::string> keys) {
  const std::size_t n = keys.size();
  // Rounded up, so one key or more always gives at least one bucket to take the remainder by.
  const std::size_t bucket_count = (n + kBucketSize - 1) / kBucketSize;
  std::vector<KeyHashes> h(n);
  for (std::size_t i = 0; i < n; ++i) h[i] = hashes(hash_key, keys[i]);

  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[h[i].g % bucket_count].push_back(i);
  std::vector<std::size_t> by_size(bucket_count);
  std::iota(by_size.begin(), by_size.end(), 0);
  // Large buckets are hardest to fit, so they go first while most slots are free. The stable sort
  // keeps ties in index order, so the layout is reproducible.
  std::stable_sort(by_size.begin(), by_size.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  Layout layout;
  layout.hash_key = hash_key;
  layout.displacements.resize(bucket_count);
  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  layout.order.assign(n, kFree);
  // Slots claimed by the bucket being placed carry its try number, so a failed try
  // needs no clean-up.
  std::vector<std::uint64_t> claimed(n, 0);
  std::uint64_t try_number = 0;
  std::vector<std::uint32_t> slots;

  for (std::size_t b : by_size) {
    const auto& members = buckets[b];
    if (members.empty()) break;  // sorted by size: the rest are empty too
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        ++try_number;
        slots.clear();
        bool fits = true;
        for (std::size_t i : members) {
          // The sum wraps at 32 bits, and the lookup has to compute the same value. With n = 7, f1
          // = 10, f2 = 3, d1 = 2 and d2 = 4 it is 27, which gives slot 6.
          const std::uint32_t mixed = d2 + h[i].f1 * d1 + h[i].f2;
          const std::uint32_t slot = static_cast<std::uint32_t>(mixed % n);
          // A slot is unusable if an earlier bucket holds it or another member of this bucket took
          // it in the same try.
          if (layout.order[slot] != kFree || claimed[slot] == try_number) {
            fits = false;
            break;
          }
          claimed[slot] = try_number;
          slots.push_back(slot);
        }
        if (!fits) continue;
        // Slots are recorded only once the whole bucket fits; `order` then maps each slot to its
        // key's index.
        for (std::size_t k = 0; k < members.size(); ++k) layout.order[slots[k]] = members[k];
        layout.displacements[b] = Displacement{d1, d2};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return layout;
}

}  // namespace

std::optional<Layout> build(std::span<const std::string> keys) {
  // Equal keys hash alike under every hash key and could never get separate slots, so duplicates
  // are refused before the search.
  std::unordered_set<std::string_view> distinct(keys.begin(), keys.end());
  if (distinct.size() != keys.size()) return std::nullopt;
  if (keys.empty()) return Layout{};
  // With distinct keys a few hash keys suffice; the bound only keeps a pathological
  // input from spinning forever.
  for (std::uint64_t attempt = 0; attempt < 1000; ++attempt) {
    if (auto layout = try_key(candidate_key(attempt), keys)) return layout;
  }
  return std::nullopt;
}

}  // namespace velmora::perfect_hash
