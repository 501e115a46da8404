/*
 * Pins the hash functions to known results, so that a change in rounds, constants or byte order is
 * noticed. The 2-4 vectors check the shared state code in both output widths, and the 1-3 cases
 * check the round counts used for the asset table. Helpers build messages from a counter or from
 * hex text. Together the inputs cover empty messages, exact multiples of eight bytes and partial
 * last words.
 */
#include "platform/context/siphash.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace velmora::siphash;

namespace {

// Byte i holds i modulo 256, so a longer message extends a shorter one.
std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> m(n);
  for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<std::uint8_t>(i);
  return m;
}

// Reads two digits per byte: "6162" gives 0x61, 0x62. An unpaired last digit is ignored, and empty
// text gives an empty message.
std::vector<std::uint8_t> from_hex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The key bytes 00 to 0f read as two little-endian words, so byte 00 is the lowest byte of the
// first word.
constexpr std::uint64_t kRefK0 = 0x0706050403020100ull, kRefK1 = 0x0f0e0d0c0b0a0908ull;

}  // namespace

// The algorithm's published SipHash-2-4 vectors (key 00..0f, message 00..n-1) pin the
// round function and both finalizations; the 1-3 variant differs only in round counts.
TEST(SipHash, PublishedSipHash24Vectors128) {
  // Row n is the digest of the n-byte message, so new rows must be added in order of length.
  const std::uint8_t expected[][16] = {
      {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6, 0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02, 0x93},
      {0xda, 0x87, 0xc1, 0xd8, 0x6b, 0x99, 0xaf, 0x44, 0x34, 0x76, 0x59, 0x11, 0x9b, 0x22, 0xfc, 0x45},
      {0x81, 0x77, 0x22, 0x8d, 0xa4, 0xa4, 0x5d, 0xc7, 0xfc, 0xa3, 0x8b, 0xde, 0xf6, 0x0a, 0xff, 0xe4},
      {0x9c, 0x70, 0xb6, 0x0c, 0x52, 0x67, 0xa9, 0x4e, 0x5f, 0x33, 0xb6, 0xb0, 0x29, 0x85, 0xed, 0x51},
      {0xf8, 0x81, 0x64, 0xc1, 0x2d, 0x9c, 0x8f, 0xaf, 0x7d, 0x0f, 0x6e, 0x7c, 0x7b, 0xcd, 0x55, 0x79},
      {0x13, 0x68, 0x87, 0x59, 0x80, 0x77, 0x6f, 0x88, 0x54, 0x52, 0x7a, 0x07, 0x69, 0x0e, 0x96, 0x27},
  };
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    const Hash128 h = hash128(2, 4, kRefK0, kRefK1, counting(n));
    std::uint8_t bytes[16];
    // The vectors are byte strings, so both words are written lowest byte first, low word before
    // high. In row 0 the low word is 0xe6a825ba047f81a3 and its first byte is a3.
    for (int i = 0; i < 8; ++i) {
      bytes[i] = static_cast<std::uint8_t>(h.low >> (8 * i));
      bytes[8 + i] = static_cast<std::uint8_t>(h.high >> (8 * i));
    }
    EXPECT_EQ(0, std::memcmp(bytes, expected[n], 16)) << "message length " << n;
  }
}

TEST(SipHash, PublishedSipHash24Vectors64) {
  EXPECT_EQ(hash64(2, 4, kRefK0, kRefK1, counting(0)), 0x726fdb47dd0e0e31ull);
  // 15 bytes make one whole word and a 7-byte tail, the longest tail the last word can hold.
  EXPECT_EQ(hash64(2, 4, kRefK0, kRefK1, counting(15)), 0xa129ca6149be45e5ull);
}

// SipHash-1-3-64 under a zero key is CPython's hash of bytes with PYTHONHASHSEED=0.
TEST(SipHash, Sip13Matches64BitValuesOfAnotherImplementation) {
  // The lengths are 1, 8, 11 and 37 bytes. At 8 the tail is empty and the last word carries only
  // the length.
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"a", 0x407448d2b89b1813ull},
      {"abcdefgh", 0x3f7b849c0b8e35eaull},
      {"/index.html", 0x400c586a6e2df20aull},
      {"/_next/static/chunks/3a0qzczbfl040.js", 0xfa88564c951fbbb3ull},
  };
  for (const auto& [text, want] : cases)
    EXPECT_EQ(hash64(1, 3, 0, 0, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), want) << text;
}

// Values computed by fixtures/siphash_reference.py, an independent implementation.
TEST(SipHash, Sip13With128BitOutputMatchesReference) {
  // Messages are hex text so that they can contain zero bytes, which would end a plain C string.
  struct Case {
    std::uint64_t k0, k1;
    const char* hex;
    std::uint64_t low, high;
  };
  // Rows with a zero first key word have the key shape used by the perfect hash. The last row is
  // 64 bytes, eight whole words with no tail.
  const Case cases[] = {
      {0x0000000000000000ull, 0x0000000000000000ull, "", 0x2134935d61d9b40dull, 0xb91c5ed031fb3303ull},
      {0x0000000000000000ull, 0x0000000000000000ull, "61", 0x3710b5e872fbf647ull, 0x5fcd71c255370408ull},
      {0x0000000000000000ull, 0x0000000000000000ull, "2f696e6465782e68746d6c", 0xecabb3e71ab20ea2ull,
       0x79047665bb50211aull},
      {0x0000000000000000ull, 0x0123456789abcdefull, "", 0x0643983a421fa00full, 0x69e67b150e589305ull},
      {0x0000000000000000ull, 0x0123456789abcdefull, "6162636465666768", 0x9b5285995ec30d4cull, 0x43189a76c3d950beull},
      {0x0000000000000000ull, 0x0123456789abcdefull,
       "2f5f6e6578742f7374617469632f6368756e6b732f336130717a637a62666c3034302e6a73", 0xa7a91e7f1f66c021ull,
       0x10f2af14d29c4e44ull},
      {0x0000000000000000ull, 0x0123456789abcdefull, "000102030405060708090a0b0c0d0e", 0xbab7284c075ea06aull,
       0x6189cbcc88ea6415ull},
      {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, "", 0xbea58827b2bc7ee7ull, 0x013030dd6adb62fdull},
      {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull,
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f",
       0x36a54a4bf2de5312ull, 0xc2666aba59a7c84eull},
  };
  for (const auto& c : cases) {
    const Hash128 h = hash128(1, 3, c.k0, c.k1, from_hex(c.hex));
    EXPECT_EQ(h.low, c.low) << c.hex;
    EXPECT_EQ(h.high, c.high) << c.hex;
  }
  // The text wrapper must give the same low word as the row for "6162636465666768", which spells
  // the same eight characters.
  EXPECT_EQ(sip13_128(0, 0x0123456789abcdefull, "abcdefgh").low, 0x9b5285995ec30d4cull);
}
