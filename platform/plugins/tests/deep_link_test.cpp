/*
 * Runs the deep-link functions and service against a fake application. configured_schemes and
 * accept_links are tested alone with JSON and argument lists. The service tests put the settings
 * in app.config before setup, then read the answer to get_current or the events collected in
 * app.emitted. In the sign-in tests the service shares its broker with a waiting session, so an
 * incoming link ends either in the session's outcome or in an emitted event.
 */
#include "platform/plugins/deep_link/deep_link.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/plugins/tests/fake_app.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

namespace {

// The empty mobile entry shows that a section may carry one without adding any scheme.
json section() { return {{"desktop", {{"schemes", {"velmora"}}}}, {"mobile", json::array()}}; }

// The service with a sign-in waiting, as the program registers them.
struct WaitingSignIn {
  // The order of the members matters: service is constructed from broker, and both app and broker
  // outlive it on destruction.
  FakeApp app;
  std::shared_ptr<AuthSessionBroker> broker =
      std::make_shared<AuthSessionBroker>(std::vector<std::string>{"auth/callback", "auth/apple"});
  DeepLinkService service{broker};
  std::optional<shell::Outcome> session;  // empty while the sign-in waits

  WaitingSignIn() {
    app.config["deep-link"] = section();
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(service.setup(app).ok());
    // The reply stores through this, so a fixture must not be copied or moved while its sign-in
    // waits.
    broker->begin(app.io.get_executor(), "velmora", shell::Reply([this](shell::Outcome o) { session = std::move(o); }));
  }
};

}  // namespace

TEST(DeepLink, ConfiguredSchemesComeFromTheDesktopEntry) {
  EXPECT_EQ(configured_schemes(section()), std::vector<std::string>{"velmora"});
  // Entries are judged one by one: "Velmora" is lower-cased, the number and the name with a space
  // are dropped, and the rest keep their order.
  EXPECT_EQ(configured_schemes(json{{"desktop", {{"schemes", {"Velmora", 5, "bad scheme", "x-app"}}}}}),
            (std::vector<std::string>{"velmora", "x-app"}));
  EXPECT_TRUE(configured_schemes(json(nullptr)).empty());
  // A bare string in place of the list counts as no schemes, not as a list of one.
  EXPECT_TRUE(configured_schemes(json{{"desktop", {{"schemes", "velmora"}}}}).empty());
  EXPECT_TRUE(configured_schemes(json{{"mobile", {{"scheme", {"velmora"}}}}}).empty());
}

TEST(DeepLink, OnlyWellFormedLinksOfTheSchemePass) {
  const std::vector<std::string> args = {"--automation",
                                         "/usr/bin/velmora",
                                         "velmora://billing",
                                         "velmorax://billing",
                                         "VELMORA://auth/callback?code=1",
                                         "velmora://bil ling",
                                         "velmora:",
                                         "https://example.com",
                                         "velmora://" + std::string(5000, 'x')};
  // Two of the nine arguments survive. "velmorax" only shares a prefix, a space or a missing "//"
  // disqualifies a link, and the last one is 5010 characters long. The scheme matches in any case,
  // but the link is returned exactly as it was typed.
  EXPECT_EQ(accept_links(args, {"velmora"}),
            (std::vector<std::string>{"velmora://billing", "VELMORA://auth/callback?code=1"}));
}

TEST(DeepLink, GetCurrentAnswersTheLaunchLinksOrNull) {
  for (bool with_link : {true, false}) {
    FakeApp app;
    app.config["deep-link"] = section();
    app.args = {"--automation", "velmorax://billing"};
    if (with_link) app.args.push_back("velmora://billing");
    // The service also works without a broker; then no link can be claimed by a sign-in.
    DeepLinkService service(nullptr);
    ASSERT_TRUE(service.setup(app).ok());
    shell::Outcome out{};
    auto call = make_call("deep-link", "get_current", json::object(), &out);
    ASSERT_TRUE(service.handle(app, call));
    ASSERT_TRUE(out.ok);
    // Launch arguments without a link of ours give null, not an empty list.
    EXPECT_EQ(out.value, with_link ? json({"velmora://billing"}) : json(nullptr));
  }
}

TEST(DeepLink, SecondLaunchEmitsOurLinksOnly) {
  FakeApp app;
  app.config["deep-link"] = section();
  DeepLinkService service(nullptr);
  ASSERT_TRUE(service.setup(app).ok());
  ASSERT_EQ(app.listeners.size(), 1u);
  app.second_launch({"/usr/bin/velmora", "velmorax://billing"});
  // A launch that carries only foreign links emits no event at all, rather than one with an empty
  // list.
  EXPECT_TRUE(app.emitted.empty());
  app.second_launch({"/usr/bin/velmora", "velmora://billing", "velmora://reports"});
  // Both links of one launch travel in a single event, in argument order.
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0].first, "deep-link://new-url");
  EXPECT_EQ(app.emitted[0].second, json({"velmora://billing", "velmora://reports"}));
  shell::Outcome out{};
  auto call = make_call("deep-link", "get_current", json::object(), &out);
  ASSERT_TRUE(service.handle(app, call));
  EXPECT_EQ(out.value, json(nullptr));  // later links are events, not the launch links
}

TEST(DeepLink, LinkThatEndsAnAuthenticationSessionIsNotEmitted) {
  WaitingSignIn f;
  f.app.second_launch({"velmora://auth/callback?code=c&state=s"});
  ASSERT_TRUE(f.session.has_value());
  EXPECT_TRUE(f.session->ok);
  // The session receives the whole link, query included, so the code and state reach whoever began
  // it.
  EXPECT_EQ(f.session->value, "velmora://auth/callback?code=c&state=s");
  EXPECT_TRUE(f.app.emitted.empty());
  // With the session over, the next link of the scheme is a deep link again.
  f.app.second_launch({"velmora://billing"});
  ASSERT_EQ(f.app.emitted.size(), 1u);
}

TEST(DeepLink, OtherLinksPassAWaitingSignIn) {
  WaitingSignIn f;
  f.app.second_launch({"/usr/bin/velmora", "velmora://billing"});
  ASSERT_EQ(f.app.emitted.size(), 1u);
  EXPECT_EQ(f.app.emitted[0].second, json({"velmora://billing"}));
  // The scheme is the session's, but "billing" is not among the broker's return paths, so the
  // sign-in keeps waiting.
  EXPECT_FALSE(f.session.has_value());
  // One launch with both: the return ends the sign-in, the other is a deep link.
  f.app.second_launch({"velmora://reports", "velmora://auth/apple?id_token=t&state=s"});
  ASSERT_TRUE(f.session.has_value());
  EXPECT_EQ(f.session->value, "velmora://auth/apple?id_token=t&state=s");
  // The count includes the event of the first launch. The return link was taken out of the second
  // launch's list, which leaves only the reports link to emit.
  ASSERT_EQ(f.app.emitted.size(), 2u);
  EXPECT_EQ(f.app.emitted[1].second, json({"velmora://reports"}));
}

TEST(DeepLink, UnknownCommandIsNotHandled) {
  FakeApp app;
  DeepLinkService service(nullptr);
  shell::Outcome out{};
  auto call = make_call("deep-link", "register", json::object(), &out);
  EXPECT_FALSE(service.handle(app, call));
}
