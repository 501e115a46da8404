/*
 * Fixes which addresses count as the application's own pages and when a caller is accepted as
 * local. is_local_uri judges one address, with the development server as an optional second
 * argument, and caller_is_local combines the view's address with the frame's.
 */
#include <gtest/gtest.h>

#include "platform/webview/origin.hpp"

using namespace velmora::shell;

// Scheme and host are matched without regard to case, but the whole authority must match: a port,
// a user name or a longer host name makes the address foreign.
TEST(Origin, OnlyTheInProcessSchemeIsLocal) {
  struct Case {
    const char* uri;
    bool local;
  } cases[] = {
      {"app://localhost/index.html", true},
      {"app://localhost", true},
      {"APP://LOCALHOST/dashboard?x#y", true},
      {"app://localhost:80/index.html", false},
      {"app://localhost.evil.example/index.html", false},
      {"app://user@localhost/index.html", false},
      {"app://evil/index.html", false},
      {"http://127.0.0.1:3000/", false},
      {"https://localhost/index.html", false},
      {"about:blank", false},
      {"", false},
      {"velmora://localhost/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_local_uri(c.uri), c.local) << c.uri;
}

// The port is part of the match, so 3001 is refused when 3000 is given.
TEST(Origin, DevelopmentServerCountsOnlyWhenGiven) {
  EXPECT_TRUE(is_local_uri("http://127.0.0.1:3000/index.html", "http://127.0.0.1:3000"));
  EXPECT_FALSE(is_local_uri("http://127.0.0.1:3001/index.html", "http://127.0.0.1:3000"));
  EXPECT_FALSE(is_local_uri("http://127.0.0.1:3000/index.html"));
}

TEST(Origin, CallerNeedsLocalViewAndLocalFrame) {
  EXPECT_TRUE(caller_is_local("app://localhost/index.html", "app://localhost/frame.html"));
  EXPECT_FALSE(caller_is_local("app://localhost/index.html", "https://remote.example/frame.html"));
  EXPECT_FALSE(caller_is_local("http://127.0.0.1:8000/", "app://localhost/index.html"));
}
