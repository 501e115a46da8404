/*
 * Checks version parsing and ordering with a sorted list, whose neighbours are compared in both
 * directions, and with a list of malformed texts.
 */
#include "platform/plugins/updater/semver.hpp"

#include <gtest/gtest.h>

using namespace velmora::plugins;

TEST(SemVer, OrdersByPrecedence) {
  // The list holds the tricky steps: a number sorts before a word (alpha.1, alpha.beta), numbers
  // compare by value (beta.2, beta.11), and a pre-release comes before its release.
  const char* ascending[] = {"0.9.9",         "0.11.0-alpha",   "0.11.0-alpha.1", "0.11.0-alpha.beta",
                             "0.11.0-beta.2", "0.11.0-beta.11", "0.11.0-rc.1",    "0.11.0",
                             "0.11.1",        "0.12.0",         "1.0.0",          "10.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto a = parse_semver(ascending[i]), b = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(a.ok() && b.ok()) << ascending[i];
    EXPECT_LT(compare(*a, *b), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare(*b, *a), 0);
  }
  // A leading "v" is accepted, and build data does not affect the order.
  EXPECT_EQ(compare(*parse_semver("v0.11.0+build.7"), *parse_semver("0.11.0")), 0);
}

TEST(SemVer, RefusesWhatIsNotAVersion) {
  for (const char* bad : {"", "0.11", "0.11.0.1", "a.b.c", "01.2.3", "1.2.3-", "1.2.3-a..b", "1.2.3-a_b", " 1.2.3"})
    EXPECT_FALSE(parse_semver(bad).ok()) << bad;
}
