#pragma once
// What only a test build adds to the shell: settings from the environment (application
// id, data folder, a held-back index.html, the interface settings that the documents'
// policy follows), bench mode and WebKitWebDriver automation.
// test_hooks.cpp is compiled in test builds only; a release build gets the no-ops below.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/webview/gobject.hpp"

#ifdef VELMORA_TEST_BUILD
#include "platform/webview/round_trips.hpp"
#endif

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitAutomationSession WebKitAutomationSession;

namespace velmora {
struct ApplicationContext;
struct ServedAsset;
}  // namespace velmora

namespace velmora::shell {

class AppHandle;

class TestHooks {
 public:
#ifdef VELMORA_TEST_BUILD
  static constexpr bool kEnabled = true;
#else
  static constexpr bool kEnabled = false;
#endif

  // Reads the settings of a test build's environment.
  TestHooks(const ApplicationContext& context, AppHandle& app);

  // Empty: the configured identifier and the user's own data folders.
  const std::string& application_id() const;
  const std::string& data_dir() const;
  // An interface setting the test window is started with (VELMORA_TEST_UI_SETTINGS).
  std::optional<std::string> ui_setting(const std::string& name) const;

  // With --automation: lets WebKitWebDriver drive `context`; a session's view is the one
  // `session_view` returns (window `main`, made on demand).
  void allow_automation(WebKitWebContext* context, std::function<WebKitWebView*()> session_view);

  // Bench mode: the first finished load starts the page's round trips, the last arrival
  // ends the program, and the figures are printed once the loop has ended.
  void page_loaded(WebKitWebView* view);
  void page_message_arrived();
  void report() const;

  // Holds back index.html for the configured delay; true when it took the request.
  bool defer_asset(GRef<WebKitURISchemeRequest>& request, std::shared_ptr<ServedAsset>& asset);

#ifdef VELMORA_TEST_BUILD
 private:
  void on_automation_started(WebKitAutomationSession* session);

  const ApplicationContext& context_;
  AppHandle& app_;
  std::string application_id_;
  std::string data_dir_;
  std::map<std::string, std::string> ui_settings_;
  int delay_index_ms_ = 0;
  int bench_round_trips_ = 0;
  RoundTrips trips_;
  bool bench_started_ = false;
  std::function<WebKitWebView*()> session_view_;
#endif
};

#ifndef VELMORA_TEST_BUILD
inline TestHooks::TestHooks(const ApplicationContext&, AppHandle&) {}
inline const std::string& TestHooks::application_id() const {
  static const std::string none;
  return none;
}
inline const std::string& TestHooks::data_dir() const { return application_id(); }
inline std::optional<std::string> TestHooks::ui_setting(const std::string&) const { return std::nullopt; }
inline void TestHooks::allow_automation(WebKitWebContext*, std::function<WebKitWebView*()>) {}
inline void TestHooks::page_loaded(WebKitWebView*) {}
inline void TestHooks::page_message_arrived() {}
inline void TestHooks::report() const {}
inline bool TestHooks::defer_asset(GRef<WebKitURISchemeRequest>&, std::shared_ptr<ServedAsset>&) { return false; }
#endif

}  // namespace velmora::shell
