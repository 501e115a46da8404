/*
 * Checks that the phone sign-in plug-ins exist under their names but refuse their commands here.
 * Each known command counts as handled and is answered with an error, while an unknown one is not
 * handled at all.
 */
#include "platform/plugins/sign_in/unsupported.hpp"

#include <gtest/gtest.h>

#include "platform/plugins/tests/fake_app.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

TEST(SignIn, PhoneSignInCommandsAreRefusedHere) {
  FakeApp app;
  auto google = make_google_sign_in();
  auto apple = make_apple_sign_in();
  EXPECT_EQ(google->name(), "google-auth");
  EXPECT_EQ(apple->name(), "sign-in-with-apple");
  // These pointers are borrowed; google and apple own the plug-ins until the test ends.
  const std::pair<shell::Plugin*, const char*> calls[] = {{google.get(), "sign_in"},
                                                          {google.get(), "sign_out"},
                                                          {google.get(), "refresh_token"},
                                                          {apple.get(), "get_apple_id_credential"}};
  for (auto [plugin, name] : calls) {
    // The outcome starts as a success, so the failure checked below can only come from the reply.
    shell::Outcome out{true, nullptr, {}};
    auto call = make_call(plugin->name(), name, json::object(), &out);
    ASSERT_TRUE(plugin->handle(app, call)) << name;
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("not supported on this platform"), std::string::npos);
  }
  shell::Outcome out{};
  auto call = make_call("google-auth", "other", json::object(), &out);
  EXPECT_FALSE(google->handle(app, call));
}
