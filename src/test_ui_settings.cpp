/*
 * Turns the raw settings text into one script that defines a read-only property on the window. The
 * constructor checks the text once and keeps either the script or the refusal; setup() then
 * reports the refusal, while document_start_scripts() hands out a script that passed.
 */
#include "src/test_ui_settings.hpp"

namespace velmora {

Result<std::string> test_settings_script(const std::string& raw) {
  const auto value = shell::json::parse(raw, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return fail("VELMORA_TEST_UI_SETTINGS is not a JSON object");
  for (const auto& [key, member] : value.items()) {
    if (key.rfind("VITE_", 0) != 0) return fail("VELMORA_TEST_UI_SETTINGS: " + key + " is not a VITE_ setting");
    if (!member.is_string()) return fail("VELMORA_TEST_UI_SETTINGS: " + key + " must be a text");
  }
  // dump() escapes nothing that could end the script early: the value is a JSON literal.
  return std::string("Object.defineProperty(window, '") + kTestSettingsGlobal + "', { value: Object.freeze(" +
         value.dump(-1, ' ', true) + "), writable: false, enumerable: false, configurable: false });";
}

TestUiSettings::TestUiSettings(std::optional<std::string> raw) {
  // An absent variable leaves script_ empty, which both methods below treat as neither a script
  // nor an error.
  if (raw) script_ = test_settings_script(*raw);
}

std::vector<std::string> TestUiSettings::document_start_scripts() const {
  if (script_ && script_->ok()) return {script_->value()};
  return {};
}

Status TestUiSettings::setup(shell::AppHandle&) {
  if (script_ && !script_->ok()) return fail(script_->error());
  return {};
}

}  // namespace velmora
