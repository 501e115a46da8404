#pragma once
// Test builds only: interface settings handed in by the end-to-end suites. The JSON
// object in VELMORA_TEST_UI_SETTINGS (VITE_* names to texts) is published at document
// start as the frozen global `window.__velmoraTestSettings`, which the interface's
// settings module prefers to its built-in values; so each test window reaches its own
// stand-ins on ports of its own.

#include <optional>
#include <string>

#include "platform/core/result.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora {

inline constexpr const char* kTestSettingsGlobal = "__velmoraTestSettings";

// The document-start script for `raw` (a JSON object whose members are VITE_* names with
// text values), or the reason it is refused.
Result<std::string> test_settings_script(const std::string& raw);

class TestUiSettings : public shell::Plugin {
 public:
  // `raw` is the variable's value; nothing is published when it is absent.
  explicit TestUiSettings(std::optional<std::string> raw);
  std::string name() const override { return "test-ui-settings"; }
  std::vector<std::string> document_start_scripts() const override;
  // Refuses to start on a malformed value, so a suite never runs on the built-in settings by mistake.
  Status setup(shell::AppHandle&) override;
  bool handle(shell::AppHandle&, shell::Call&) override { return false; }

 private:
  std::optional<Result<std::string>> script_;
};

}  // namespace velmora
