/*
 * Tests which addresses the opener may hand to the desktop and what the page is told when that
 * fails. The scope check is called directly with a table of addresses, then through the service
 * with a fake desktop that records what reaches it. Both the scope and the desktop are passed in
 * as functions, so nothing is really opened.
 */
#include "platform/plugins/opener/opener.hpp"

#include <gtest/gtest.h>

#include "platform/plugins/tests/fake_app.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

namespace {

// The slashes are part of the two web patterns, which is why "https:example.com" falls outside the
// scope.
const std::vector<std::string> kScope = {"mailto:*", "tel:*", "http://*", "https://*"};

}  // namespace

TEST(Opener, ScopeAllowsOnlyTheFourPatterns) {
  struct Case {
    std::string url;
    std::string error;  // empty: allowed
  };
  // Capital letters in the scheme still match the lower-case patterns. The last two addresses are
  // malformed and get a different message from those that are merely out of scope.
  const Case cases[] = {
      {"https://checkout.example.com/pay?x=1", ""},
      {"http://127.0.0.1/", ""},
      {"HTTPS://Example.com", ""},
      {"mailto:support@example.com", ""},
      {"tel:+15550100", ""},
      {"file:///etc/passwd", "Not allowed to open url file:///etc/passwd"},
      {"javascript:alert(1)", "Not allowed to open url javascript:alert(1)"},
      {"sms:123", "Not allowed to open url sms:123"},
      {"velmora://billing", "Not allowed to open url velmora://billing"},
      {"https:example.com", "Not allowed to open url https:example.com"},
      {"https://a b", "Invalid url: malformed URL: character outside printable ASCII"},
      {"", "Invalid url: empty URL"},
  };
  for (const auto& c : cases) {
    auto got = check_url_scope(kScope, c.url);
    EXPECT_EQ(got.ok(), c.error.empty()) << c.url;
    // The error is read only after a refusal, because an allowed address has none.
    if (!got.ok()) {
      EXPECT_EQ(got.error(), c.error);
    }
  }
  // An empty scope allows nothing; it does not mean "no limits".
  EXPECT_FALSE(check_url_scope({}, "https://example.com").ok());
}

TEST(Opener, OpenUrlHandsAllowedAddressesToTheDesktop) {
  FakeApp app;
  std::vector<std::string> opened;
  // The fake desktop captures this by reference, so assigning it later makes the following calls
  // fail.
  velmora::Status result{};
  OpenerService opener([](shell::AppHandle&) { return kScope; },
                       [&](const std::string& uri) {
                         opened.push_back(uri);
                         return result;
                       });
  ASSERT_TRUE(opener.setup(app).ok());
  // Gives each call a fresh outcome and returns it as soon as handle does, which works because the
  // opener answers before returning.
  auto run = [&](json args) {
    shell::Outcome out{};
    auto call = make_call("opener", "open_url", std::move(args), &out);
    EXPECT_TRUE(opener.handle(app, call));
    return out;
  };
  EXPECT_TRUE(run({{"url", "https://example.com"}}).ok);
  EXPECT_FALSE(run({{"url", "file:///tmp/x"}}).ok);
  // The expected text names both the argument and the command.
  EXPECT_EQ(run(json::object()).error,
            "invalid args `url` for command `open_url`: command open_url missing required key url");
  result = velmora::fail("no handler");
  EXPECT_EQ(run({{"url", "tel:1"}}).error, "Failed to open url: no handler");
  // The file address and the call without an address never reached the desktop. The telephone
  // number did, since the failure came from the desktop itself.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com", "tel:1"}));
}

TEST(Opener, ClickListenerIsADocumentStartScript) {
  OpenerService opener([](shell::AppHandle&) { return kScope; }, [](const std::string&) { return velmora::Status{}; });
  auto scripts = opener.document_start_scripts();
  ASSERT_EQ(scripts.size(), 1u);
  // The script is searched for two fragments, not run, so its behaviour in a page is not covered
  // here.
  EXPECT_NE(scripts[0].find("plugin:opener|open_url"), std::string::npos);
  EXPECT_NE(scripts[0].find("defaultPrevented"), std::string::npos);
}
