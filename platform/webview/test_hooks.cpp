// The shell's test-build hooks (see test_hooks.hpp); only a test build compiles this file.

#include "platform/webview/test_hooks.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/context/application_context.hpp"
#include "platform/webview/asset_scheme.hpp"
#include "platform/webview/json.hpp"
#include "platform/webview/plugin.hpp"
#include "platform/webview/start_marks.hpp"

namespace velmora::shell {

// Reads the test environment once, then applies it at points the shell calls into. A bench run
// passes through three methods: page_loaded starts the page's loop, page_message_arrived counts
// each arrival and ends the program after the last, and report prints what trips_ gathered.
// Automation and the delayed index page are independent of that path. Signal handlers and timers
// get raw pointers to this object or its data, so it must outlive the web context and the main
// loop's use of them.
TestHooks::TestHooks(const ApplicationContext& context, AppHandle& app) : context_(context), app_(app) {
  // Isolates end-to-end runs from each other and from the user's data.
  if (const char* v = std::getenv("VELMORA_TEST_APP_ID")) application_id_ = v;
  if (const char* v = std::getenv("VELMORA_TEST_DATA_DIR")) data_dir_ = v;
  // Text that is not a number gives 0 and a negative number is raised to 0, and 0 leaves the
  // feature off: "250" delays by 250 ms, "abc" and "-5" not at all.
  if (const char* v = std::getenv("VELMORA_TEST_DELAY_INDEX_MS")) delay_index_ms_ = std::max(0, std::atoi(v));
  if (const char* v = std::getenv("VELMORA_TEST_BENCH")) bench_round_trips_ = std::max(0, std::atoi(v));
  // The program refuses to start on a malformed value (src/test_ui_settings.cpp); here
  // only its texts count.
  if (const char* v = std::getenv("VELMORA_TEST_UI_SETTINGS")) {
    // With exceptions off, malformed text yields a discarded value, which is not an object, so no
    // setting is taken from it.
    const auto given = json::parse(v, nullptr, false);
    if (given.is_object())
      for (const auto& [name, value] : given.items())
        if (value.is_string()) ui_settings_[name] = value.get<std::string>();
  }
}

const std::string& TestHooks::application_id() const { return application_id_; }
const std::string& TestHooks::data_dir() const { return data_dir_; }
std::optional<std::string> TestHooks::ui_setting(const std::string& name) const {
  auto it = ui_settings_.find(name);
  return it == ui_settings_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void TestHooks::allow_automation(WebKitWebContext* context, std::function<WebKitWebView*()> session_view) {
  // Stored before the signals are connected, because create-web-view calls it without checking
  // that it is set.
  session_view_ = std::move(session_view);
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                     static_cast<TestHooks*>(self)->on_automation_started(session);
                   }),
                   this);
}

void TestHooks::on_automation_started(WebKitAutomationSession* session) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, context_.product_name.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(context_.package.major),
                                      static_cast<guint64>(context_.package.minor),
                                      static_cast<guint64>(context_.package.patch));
  // The session keeps its own reference, so the one made here is released right after.
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) {
                     return static_cast<TestHooks*>(self)->session_view_();
                   }),
                   this);
}

// The same measurements as bench/shell's bare program.
void TestHooks::page_loaded(WebKitWebView* view) {
  if (!bench_round_trips_ || bench_started_) return;
  // Set before the wait, which can return at once with the work still pending; a reload meanwhile
  // must not start a second loop.
  bench_started_ = true;
  start_mark("loaded");
  std::printf("loaded\n");
  std::fflush(stdout);
  RoundTrips::when_released([this, view] {
    // Must precede the script, since arrivals are ignored until a count is expected. For 100 trips
    // the page sends 151 calls: 150 intervals, of which the first 50 are warm-up.
    trips_.expect(bench_round_trips_);
    std::string script = trips_.page_script("window.__velmoraNative");
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

void TestHooks::page_message_arrived() {
  // The enabled check comes first so that ordinary messages are not recorded outside a bench run.
  if (trips_.enabled() && trips_.arrived()) RoundTrips::finish([this] { app_.exit(0); });
}

void TestHooks::report() const {
  if (trips_.enabled()) trips_.print();
}

// On true, both arguments have been moved from and the timer answers the request; on false they
// are untouched and the caller still has to answer.
bool TestHooks::defer_asset(GRef<WebKitURISchemeRequest>& request, std::shared_ptr<ServedAsset>& asset) {
  if (delay_index_ms_ <= 0 || asset->key != "/index.html") return false;
  struct Delayed {
    GRef<WebKitURISchemeRequest> request;
    std::shared_ptr<ServedAsset> asset;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay_index_ms_),
      +[](gpointer p) -> gboolean {
        auto* d = static_cast<Delayed*>(p);
        respond_asset(d->request.get(), *d->asset);
        // One shot: removing the source also runs the destroy function, which frees Delayed and
        // its references.
        return G_SOURCE_REMOVE;
      },
      new Delayed{std::move(request), std::move(asset)}, +[](gpointer p) { delete static_cast<Delayed*>(p); });
  return true;
}

}  // namespace velmora::shell
