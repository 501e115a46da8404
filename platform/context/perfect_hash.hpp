#pragma once
// The perfect hash that places the asset keys: SipHash-1-3 (128-bit) keyed with
// (0, hash_key) gives g, f1 and f2; the displacement pair at g mod D moves the key to
// slot (d2 + f1 * d1 + f2) mod 2^32 mod N. Building searches hash keys and displacements
// until every key has a slot of its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::perfect_hash {

struct Displacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

struct KeyHashes {
  std::uint32_t g, f1, f2;
};

KeyHashes hashes(std::uint64_t hash_key, std::string_view key);

inline std::uint32_t slot_of(const KeyHashes& h, std::span<const Displacement> displacements, std::size_t slots) {
  const Displacement& d = displacements[h.g % displacements.size()];
  const std::uint32_t mixed = d.d2 + h.f1 * d.d1 + h.f2;  // wraps modulo 2^32
  return static_cast<std::uint32_t>(mixed % slots);
}

// Keys per displacement pair on average.
inline constexpr std::size_t kBucketSize = 5;

struct Layout {
  std::uint64_t hash_key = 0;
  std::vector<Displacement> displacements;  // ceil(N / kBucketSize) pairs
  std::vector<std::size_t> order;           // order[slot] = index of the key in that slot
};

// Deterministic: the same keys always give the same layout. Keys must be distinct;
// nullopt only if they are not.
std::optional<Layout> build(std::span<const std::string> keys);

}  // namespace velmora::perfect_hash
