#pragma once
// SipHash with a configurable number of compression (c) and finalization (d) rounds.
// The asset table's perfect hash uses SipHash-1-3 with the 128-bit output.

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::siphash {

struct Hash128 {
  std::uint64_t low = 0;   // the first eight output bytes, little-endian
  std::uint64_t high = 0;  // the last eight output bytes, little-endian
};

std::uint64_t hash64(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                     std::span<const std::uint8_t> message);
Hash128 hash128(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message);

inline Hash128 sip13_128(std::uint64_t k0, std::uint64_t k1, std::string_view text) {
  return hash128(1, 3, k0, k1, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace velmora::siphash
