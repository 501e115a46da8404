/*
 * Exercises the session broker and its plug-in against a fake app: a test starts a sign-in, offers
 * callback URLs and checks the captured outcome. No browser is opened, since the fixture's
 * launcher just records the address and returns a status the test can choose. Only the timeout
 * test runs the event loop; the others expect their answers synchronously.
 */
#include "platform/plugins/auth_session/auth_session.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/plugins/tests/fake_app.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;
using namespace std::chrono_literals;

namespace {

// The returns the program registers: Google's and Apple's.
const std::vector<std::string> kReturns = {"auth/callback", "auth/apple"};

// The broker is declared before the plug-in because members are initialised in that order and the
// plug-in receives it. The launcher captures this, so a fixture must not be copied or moved.
struct Fixture {
  FakeApp app;
  std::shared_ptr<AuthSessionBroker> broker;
  std::vector<std::string> opened;
  velmora::Status launch_result{};
  AuthSession plugin;

  explicit Fixture(std::chrono::milliseconds life = AuthSessionBroker::kLife)
      : broker(std::make_shared<AuthSessionBroker>(kReturns, life)), plugin(broker, [this](const std::string& uri) {
          opened.push_back(uri);
          return launch_result;
        }) {}

  // The outcome may be written long after this returns, when a callback, a replacement or the
  // timer ends the session, so it must outlive the session.
  bool start(json args, shell::Outcome* out) {
    auto call = make_call("auth-session", "start", std::move(args), out);
    return plugin.handle(app, call);
  }
};

// The defaults form a valid call, so a test names just the argument it changes.
json args(std::string url = "https://accounts.example.com/auth?state=1", std::string scheme = "velmora") {
  return {{"authUrl", url}, {"callbackUrlScheme", scheme}};
}

}  // namespace

TEST(AuthSession, OpensTheBrowserAndResolvesWithTheCallback) {
  Fixture f;
  shell::Outcome out{};
  ASSERT_TRUE(f.start(args(), &out));
  EXPECT_EQ(f.opened, std::vector<std::string>{"https://accounts.example.com/auth?state=1"});
  // A foreign scheme is refused without ending the session, which the next offer shows by
  // succeeding.
  EXPECT_FALSE(f.broker->offer("other://auth/callback"));
  EXPECT_TRUE(f.broker->offer("velmora://auth/callback?code=1&state=1"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.value, "velmora://auth/callback?code=1&state=1");
  EXPECT_FALSE(f.broker->offer("velmora://auth/callback?code=2"));  // answered once only
}

TEST(AuthSession, ClaimsOnlyTheSignInReturns) {
  struct Case {
    std::string url;
    bool claimed;
  };
  // The refused rows are mostly near misses. "auth/callbackx" starts with a registered return, but
  // only the end of the text, a query or a fragment may follow one; "billing?next=auth/callback"
  // carries a return in the wrong place.
  const Case cases[] = {
      {"velmora://auth/callback?code=1&state=s", true},
      {"velmora://auth/apple?id_token=t&state=s", true},
      {"velmora://auth/callback", true},
      {"velmora://auth/apple#state=s", true},
      {"VELMORA://auth/callback?code=1", true},  // schemes are case-insensitive
      {"velmora://billing", false},
      {"velmora://billing?next=auth/callback", false},
      {"velmora://auth", false},
      {"velmora://auth/", false},
      {"velmora://auth/callback/", false},
      {"velmora://auth/callbackx?code=1", false},
      {"velmora://auth/callback/billing", false},
      {"velmora://auth/apple/callback", false},
      {"velmora://AUTH/callback", false},
      {"velmora://x@auth/callback", false},
      {"velmora:auth/callback", false},
      {"velmora:///auth/callback", false},
      {"other://auth/callback", false},
      {"velmora://auth/call back", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Fixture f;
    // An optional tells "not answered yet" from "answered with a failure", which a plain Outcome
    // could not.
    std::optional<shell::Outcome> out;
    f.broker->begin(f.app.io.get_executor(), "velmora", shell::Reply([&](shell::Outcome o) { out = std::move(o); }));
    EXPECT_EQ(f.broker->offer(c.url), c.claimed);
    if (!c.claimed) {
      EXPECT_FALSE(out.has_value());  // still waiting: the real return ends it
      ASSERT_TRUE(f.broker->offer("velmora://auth/callback?code=2"));
    }
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->ok);
    // The URL comes back exactly as offered, so the row with the upper-case scheme keeps its
    // capitals.
    EXPECT_EQ(out->value, c.claimed ? c.url : "velmora://auth/callback?code=2");
  }
}

TEST(AuthSession, NewStartCancelsTheOld) {
  Fixture f;
  shell::Outcome first{}, second{};
  ASSERT_TRUE(f.start(args(), &first));
  ASSERT_TRUE(f.start(args(), &second));
  // The first reply is already rejected when the second start returns, with no turn of the event
  // loop in between.
  EXPECT_FALSE(first.ok);
  EXPECT_NE(first.error.find("cancelled"), std::string::npos);
  EXPECT_TRUE(f.broker->offer("velmora://auth/apple?id_token=t"));
  EXPECT_TRUE(second.ok);
}

TEST(AuthSession, NoAnswerWithinTheLifeIsACancellation) {
  Fixture f(30ms);
  shell::Outcome out{};
  ASSERT_TRUE(f.start(args(), &out));
  // Two seconds leave a wide margin over the 30 ms life, so a slow machine does not fail the test.
  f.app.io.run_for(2s);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.error.find("cancelled"), std::string::npos);
  // The expired session is gone, so a late callback is no longer claimed.
  EXPECT_FALSE(f.broker->offer("velmora://auth/callback"));
}

TEST(AuthSession, RefusesBadArgumentsAndReportsABrowserFailure) {
  struct Case {
    json args;
    std::string error;
  };
  const Case cases[] = {
      {json::object(), "invalid args `authUrl` for command `start`: command start missing required key authUrl"},
      {{{"authUrl", 5}, {"callbackUrlScheme", "velmora"}},
       "invalid args `authUrl` for command `start`: invalid type: integer `5`, expected a string"},
      {args("file:///etc/passwd"), "authUrl must be an http or https address"},
      {args("javascript:alert(1)"), "authUrl must be an http or https address"},
      {args("https://a.example/x", "velmora://"), "callbackUrlScheme is not a URL scheme"},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps the list of opened addresses free of earlier cases.
    Fixture f;
    shell::Outcome out{};
    ASSERT_TRUE(f.start(c.args, &out));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, c.error);
    // Bad arguments must be refused before the launcher is called, not merely reported afterwards.
    EXPECT_TRUE(f.opened.empty());
  }
  Fixture f;
  f.launch_result = velmora::fail("no browser");
  shell::Outcome out{};
  ASSERT_TRUE(f.start(args(), &out));
  EXPECT_EQ(out.error, "could not open the browser: no browser");
  // A failed launch must also end the session; otherwise this offer would still be claimed.
  EXPECT_FALSE(f.broker->offer("velmora://auth/callback"));
}
