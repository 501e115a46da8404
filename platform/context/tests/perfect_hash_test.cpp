#include "platform/context/perfect_hash.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velmora::perfect_hash;

namespace {

std::vector<std::string> keys(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back("/_next/static/chunks/" + std::to_string(i * 7919) + ".js");
  return out;
}

}  // namespace

TEST(PerfectHash, EveryKeyLandsInItsOwnSlotAtAnySize) {
  for (std::size_t n : {1u, 2u, 5u, 6u, 77u, 388u, 1500u}) {
    const auto k = keys(n);
    const auto layout = build(k);
    ASSERT_TRUE(layout) << n;
    EXPECT_EQ(layout->displacements.size(), (n + kBucketSize - 1) / kBucketSize);
    ASSERT_EQ(layout->order.size(), n);
    for (std::size_t slot = 0; slot < n; ++slot) {
      const std::size_t index = layout->order[slot];
      ASSERT_LT(index, n);
      EXPECT_EQ(slot_of(hashes(layout->hash_key, k[index]), layout->displacements, n), slot) << k[index];
    }
    EXPECT_EQ(std::set<std::size_t>(layout->order.begin(), layout->order.end()).size(), n);
  }
}

TEST(PerfectHash, LayoutIsReproducible) {
  const auto k = keys(388);
  const auto a = build(k), b = build(k);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->hash_key, b->hash_key);
  EXPECT_EQ(a->order, b->order);
}

TEST(PerfectHash, RefusesDuplicateKeys) {
  const std::vector<std::string> k{"/a", "/b", "/a"};
  EXPECT_FALSE(build(k));
  EXPECT_TRUE(build(std::vector<std::string>{}));
}

// The three numbers come from the 128-bit SipHash-1-3 of the key under (0, hash key):
// g and f1 from the low word's upper and lower halves, f2 from the high word's lower half.
TEST(PerfectHash, HashesSplitTheSip13Output) {
  const auto h = hashes(0x0123456789abcdefull, "abcdefgh");  // low 0x9b5285995ec30d4c, high 0x43189a76c3d950be
  EXPECT_EQ(h.g, 0x9b528599u);
  EXPECT_EQ(h.f1, 0x5ec30d4cu);
  EXPECT_EQ(h.f2, 0xc3d950beu);
  const Displacement d[] = {{3, 7}, {0xffffffffu, 0x80000000u}};
  // g = 0x9b528599 is odd: the second pair; the sum wraps modulo 2^32 before the modulo.
  const std::uint32_t mixed = 0x80000000u + 0x5ec30d4cu * 0xffffffffu + 0xc3d950beu;
  EXPECT_EQ(slot_of(h, d, 388), mixed % 388);
}
