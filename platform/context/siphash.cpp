/*
 * Computes SipHash over a byte span with a 64-bit or 128-bit result. Both entry points call absorb
 * to mix key and message into four state words, then apply their own finalization constant and
 * fold the state. The wide flag must match that constant, or the result is no longer SipHash.
 */
#include "platform/context/siphash.hpp"

#include <bit>

namespace velmora::siphash {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }
  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// Assembling byte by byte gives the same word on any host byte order and needs no alignment. n
// must not exceed 8; zero gives 0.
std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{p[i]} << (8 * i);
  return word;
}

State absorb(int c_rounds, std::uint64_t k0, std::uint64_t k1, bool wide, std::span<const std::uint8_t> message) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;
  // A 15-byte message has whole = 8, leaving 7 bytes for the last word.
  const std::size_t whole = message.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m = load_le(message.data() + i, 8);
    s.v3 ^= m;
    s.rounds(c_rounds);
    s.v0 ^= m;
  }
  // The length modulo 256 fills the top byte; the tail has at most 7 bytes, so they never overlap.
  std::uint64_t last = (std::uint64_t{message.size()} & 0xff) << 56;
  last |= load_le(message.data() + whole, message.size() - whole);
  s.v3 ^= last;
  s.rounds(c_rounds);
  s.v0 ^= last;
  return s;
}

}  // namespace

std::uint64_t hash64(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                     std::span<const std::uint8_t> message) {
  State s = absorb(c_rounds, k0, k1, false, message);
  s.v2 ^= 0xff;
  s.rounds(d_rounds);
  return s.fold();
}

Hash128 hash128(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message) {
  State s = absorb(c_rounds, k0, k1, true, message);
  s.v2 ^= 0xee;
  s.rounds(d_rounds);
  Hash128 out;
  out.low = s.fold();
  // The high half continues from the state that produced the low half, so this order is fixed.
  s.v1 ^= 0xdd;
  s.rounds(d_rounds);
  out.high = s.fold();
  return out;
}

}  // namespace velmora::siphash
