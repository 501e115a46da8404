/*
 * Checks the settings script as text, without running it in a page, and then what the plug-in
 * publishes for absent and malformed input.
 */
#include <gtest/gtest.h>

#include "src/test_ui_settings.hpp"

using namespace velmora;

TEST(TestUiSettings, PublishesAFrozenGlobalOfTheGivenTexts) {
  auto script = test_settings_script(R"({"VITE_API_BASE":"http://127.0.0.1:5/api","VITE_HEALTH_URL":"</script>"})");
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_NE(script->find("'__velmoraTestSettings'"), std::string::npos);
  EXPECT_NE(script->find("Object.freeze({\"VITE_API_BASE\":\"http://127.0.0.1:5/api\""), std::string::npos);
  EXPECT_NE(script->find("writable: false"), std::string::npos);
}

TEST(TestUiSettings, RefusesMalformedValues) {
  // The cases reach different checks: "not json" fails to parse, "[]" is no object, API_BASE lacks
  // the prefix and 5 is no text.
  for (const auto* raw : {"", "not json", "[]", R"({"API_BASE":"x"})", R"({"VITE_X":5})"}) {
    auto script = test_settings_script(raw);
    EXPECT_FALSE(script.ok()) << raw;
  }
  EXPECT_TRUE(test_settings_script("{}").ok());
}

TEST(TestUiSettings, AbsentVariablePublishesNothing) {
  TestUiSettings none(std::nullopt);
  EXPECT_TRUE(none.document_start_scripts().empty());
  // The refusal stays inside the object; here it shows only as an empty list.
  TestUiSettings bad(std::string("{"));
  EXPECT_TRUE(bad.document_start_scripts().empty());
}
