/*
 * Pins down the URL text helpers: scheme extraction with its refusals, whole-text glob matching,
 * and the test for web addresses. The inputs are plain literals and nothing is opened or fetched.
 */
#include "platform/plugins/url_text.hpp"

#include <gtest/gtest.h>

using namespace velmora::plugins;

TEST(UrlText, SchemeOfWellFormedAndMalformedTexts) {
  struct Case {
    std::string text;
    std::string scheme;  // empty: refused
    std::string error_part;
  };
  const Case cases[] = {
      {"velmora://billing", "velmora", ""},
      {"VelMora://billing", "velmora", ""},
      {"mailto:a@b.c", "mailto", ""},
      {"web+app:x", "web+app", ""},
      {"", "", "empty"},
      {"velmora:", "", "nothing after"},
      {"://x", "", "no scheme"},
      {"1abc:x", "", "bad scheme"},
      {"vel_mora:x", "", "bad scheme"},
      {"velmora://bil ling", "", "printable ASCII"},
      {"velmora://bill\ning", "", "printable ASCII"},
      {"velmora://b\xc3\xa9", "", "printable ASCII"},
      {"velmora://%zz", "", "percent"},
      {"velmora://%4", "", "percent"},
      {"billing", "", "no scheme"},
      {"velmora://" + std::string(url::kMaxLength, 'a'), "", "longer than 4096"},
  };
  for (const auto& c : cases) {
    auto got = url::scheme_of(c.text);
    if (c.scheme.empty()) {
      // ASSERT rather than EXPECT, since reading error() or the value below makes sense only in
      // the matching state.
      ASSERT_FALSE(got.ok()) << c.text;
      EXPECT_NE(got.error().find(c.error_part), std::string::npos) << c.text << " -> " << got.error();
    } else {
      ASSERT_TRUE(got.ok()) << c.text << " -> " << got.error();
      EXPECT_EQ(*got, c.scheme);
    }
  }
}

TEST(UrlText, GlobMatchesWholeText) {
  EXPECT_TRUE(url::glob_match("https://*", "https://example.com/a?b"));
  // A star also matches nothing at all.
  EXPECT_TRUE(url::glob_match("mailto:*", "mailto:"));
  EXPECT_TRUE(url::glob_match("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(url::glob_match("https://*", "http://example.com"));
  EXPECT_FALSE(url::glob_match("https://*", "xhttps://example.com"));
  // The text goes on after the last "b", and a pattern without a closing star must reach the end.
  EXPECT_FALSE(url::glob_match("a*b", "aXbY"));
  EXPECT_TRUE(url::glob_match("*", ""));
  // Many stars against a long text stays fast (no exponential backtracking).
  EXPECT_FALSE(url::glob_match("*a*a*a*a*a*a*a*b", std::string(4000, 'a')));
}

TEST(UrlText, WebUrlNeedsHttpSchemeAndHost) {
  EXPECT_TRUE(url::is_web_url("https://accounts.example.com/o/auth?x=1"));
  EXPECT_TRUE(url::is_web_url("HTTP://127.0.0.1:8080/"));
  // Three slashes leave the host empty, so a correct scheme alone is not enough.
  EXPECT_FALSE(url::is_web_url("https:///path"));
  EXPECT_FALSE(url::is_web_url("https://"));
  EXPECT_FALSE(url::is_web_url("https:example.com"));
  EXPECT_FALSE(url::is_web_url("file:///etc/passwd"));
  EXPECT_FALSE(url::is_web_url("javascript:alert(1)"));
}
