/*
 * Checks how an update manifest is parsed and how an endpoint template is filled. Every manifest
 * test starts from the complete entry of good() and changes what it needs, so a failure can be
 * traced to the changed member. Parsed fields are compared beside raw, which holds the entry as it
 * arrived.
 */
#include "platform/plugins/updater/manifest.hpp"

#include <gtest/gtest.h>

#include "platform/plugins/tests/signing.hpp"

using namespace velmora::plugins;
using velmora::shell::json;
namespace shell = velmora::shell;

namespace {

// Required is text here on purpose: the first test proves that it is not converted to a boolean.
json good() {
  return {{"version", "0.12.0"},
          {"url", "https://updates.example.com/velmora-0.12.0"},
          {"signature", velmora::plugins::testing::base64("untrusted comment: x\nAAAA\ntrusted comment: y\nBBBB\n")},
          {"notes", "Fixes"},
          {"pub_date", "2026-12-01T00:00:00Z"},
          {"required", "true"}};
}

}  // namespace

TEST(Manifest, ParsesAndKeepsTheEntryAsSent) {
  auto r = parse_manifest(good().dump());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->version, "0.12.0");
  EXPECT_EQ(r->notes, "Fixes");
  EXPECT_EQ(r->raw["required"], "true");  // text stays text
  auto entry = good();
  entry["required"] = true;
  entry.erase("notes");
  // A null date must count the same as a missing one; the erased notes cover the other form.
  entry["pub_date"] = nullptr;
  r = parse_manifest(entry.dump());
  ASSERT_TRUE(r.ok()) << r.error();
  // The same member sent as a boolean stays a boolean, so readers of raw have to accept both
  // types.
  EXPECT_EQ(r->raw["required"], true);
  EXPECT_FALSE(r->notes.has_value());
  EXPECT_FALSE(r->pub_date.has_value());
}

TEST(Manifest, WrongTypesAndMissingMembersAreRefused) {
  struct Case {
    std::string body;
    std::string error;
  };
  // Builds a body that differs from the valid entry in one member, which ties each expected error
  // to that member.
  auto with = [](const char* key, json value) {
    auto e = good();
    // A discarded value means "remove the key". Null could not serve as the marker, since it is a
    // value a manifest can really contain.
    if (value.is_discarded()) e.erase(key);
    else e[key] = value;
    return e.dump();
  };
  const json gone = json(json::value_t::discarded);
  // The messages are compared in full, so they tell the stages apart: a missing version, the
  // number 12 and the text "twelve" each fail with their own error. The last two members are
  // optional, yet still refused when their type is wrong.
  const Case cases[] = {
      {"<html>oops</html>", "invalid update manifest: not JSON"},
      {"", "invalid update manifest: not JSON"},
      {"[1,2]", "invalid update manifest: not a JSON object"},
      {with("version", gone), "invalid update manifest: missing `version`"},
      {with("version", 12), "invalid update manifest: `version` must be a string"},
      {with("version", "twelve"), "invalid update manifest: `version` is not a version: twelve"},
      {with("url", gone), "invalid update manifest: missing `url`"},
      {with("url", "file:///tmp/velmora"), "invalid update manifest: `url` must be an http or https address"},
      {with("url", "$(reboot)"), "invalid update manifest: `url` must be an http or https address"},
      {with("signature", gone), "invalid update manifest: missing `signature`"},
      {with("signature", json::array()), "invalid update manifest: `signature` must be a string"},
      {with("signature", "%%%"), "invalid update manifest: `signature` is not valid Base64"},
      {with("notes", 5), "invalid update manifest: `notes` must be a string"},
      {with("pub_date", false), "invalid update manifest: `pub_date` must be a string"},
  };
  for (const auto& c : cases) {
    auto r = parse_manifest(c.body);
    // Stops before error() is read from a result that succeeded, and prints the body to identify
    // the case.
    ASSERT_FALSE(r.ok()) << c.body;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(Manifest, EndpointTemplateIsFilled) {
  // Only the placeholders change; the literal "macos" in the path stays although the target is
  // linux.
  EXPECT_EQ(fill_endpoint("https://u.example.com/v2/app-versions/macos/updater/{{target}}/{{arch}}/{{current_version}}",
                          "linux", "x86_64", "0.11.0"),
            "https://u.example.com/v2/app-versions/macos/updater/linux/x86_64/0.11.0");
  // A placeholder used twice is filled twice, and an unknown one is left in the address instead of
  // being emptied.
  EXPECT_EQ(fill_endpoint("http://h/{{arch}}-{{arch}}?v={{current_version}}&t={{other}}", "linux", "aarch64", "1.0.0"),
            "http://h/aarch64-aarch64?v=1.0.0&t={{other}}");
}
