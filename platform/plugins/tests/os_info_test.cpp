/*
 * Tests the facts about the operating system in three forms: read from the machine, written into a
 * script for the page, and answered as commands. The last two use hand-made facts, so their
 * expected values do not depend on the machine.
 */
#include "platform/plugins/os_info/os_info.hpp"

#include <gtest/gtest.h>

#include "platform/plugins/tests/fake_app.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

TEST(OsInfo, FactsOfThisMachine) {
  auto facts = current_os_facts();
  EXPECT_EQ(facts.platform, "linux");
  EXPECT_EQ(facts.os_type, "linux");
  EXPECT_EQ(facts.family, "unix");
  EXPECT_EQ(facts.exe_extension, "");
  EXPECT_EQ(facts.eol, "\n");
  // Version and architecture vary between machines, so they are only required to be present.
  EXPECT_FALSE(facts.version.empty());
  EXPECT_FALSE(facts.arch.empty());
}

TEST(OsInfo, GlobalScriptCarriesEveryFactAsJson) {
  // The test sets just two members; the other values expected below are the defaults of OsFacts.
  OsFacts facts;
  facts.version = "6.1.0-28-amd64";
  facts.arch = "x86_64";
  const auto script = os_global_script(facts);
  EXPECT_NE(script.find("'__velmoraOs'"), std::string::npos);
  // Cuts the object out of the script, from the first opening brace after the freeze call to the
  // first closing brace. That works only while the object is flat and no value contains a brace.
  const auto open = script.find('{', script.find("Object.freeze("));
  const auto value = json::parse(script.substr(open, script.find('}', open) - open + 1));
  // The line break must arrive as an escaped JSON string, or the parse above would fail.
  EXPECT_EQ(value, (json{{"platform", "linux"},
                         {"os_type", "linux"},
                         {"family", "unix"},
                         {"version", "6.1.0-28-amd64"},
                         {"arch", "x86_64"},
                         {"exe_extension", ""},
                         {"eol", "\n"}}));
}

TEST(OsInfo, CommandsAnswerTheFacts) {
  FakeApp app;
  OsFacts facts;
  facts.version = "6.1.0";
  facts.arch = "aarch64";
  OsInfo os(facts);
  const std::pair<const char*, json> cases[] = {
      {"platform", "linux"}, {"os_type", "linux"}, {"family", "unix"},
      {"version", "6.1.0"},  {"arch", "aarch64"},  {"exe_extension", ""},
  };
  for (const auto& [name, want] : cases) {
    shell::Outcome out{};
    auto call = make_call("os", name, json::object(), &out);
    ASSERT_TRUE(os.handle(app, call));
    EXPECT_EQ(out.value, want) << name;
  }
  shell::Outcome out{};
  auto call = make_call("os", "hostname", json::object(), &out);
  // An unknown command is left unhandled instead of being answered with an error.
  EXPECT_FALSE(os.handle(app, call));
}

TEST(OsInfo, LocaleTags) {
  // The underscore becomes a hyphen, and the encoding after the dot is cut, as is a modifier after
  // "@" in the next case.
  EXPECT_EQ(locale_tag("en_US.UTF-8"), "en-US");
  EXPECT_EQ(locale_tag("de_DE@euro"), "de-DE");
  EXPECT_EQ(locale_tag("fr"), "fr");
  // "C" and "POSIX" name no language, so the tag is empty.
  EXPECT_EQ(locale_tag("C"), "");
  EXPECT_EQ(locale_tag("POSIX"), "");
}
