/*
 * Calls the native command handler directly with hand-built calls and checks the replies and the
 * log file they leave. The fixture's call() wraps one request and returns its answer at once,
 * which suits commands that reply before the handler returns. The Bluetooth test builds its own
 * call instead, because that reply comes only when the fake application's io loop is run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/webview/tests/fake_app.hpp"
#include "plugins/gattway/lib.hpp"
#include "src/debug_log.hpp"
#include "src/native_commands.hpp"

#include <future>

using namespace velmora;
using shell::json;
using shell::testing::Answer;
using shell::testing::FakeApp;

namespace {

struct Commands : ::testing::Test {
  void SetUp() override {
    // Process id and test name together make the folder unique, so tests running in parallel don't
    // share a log.
    dir = std::filesystem::temp_directory_path() / ("velmora-commands-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed but not created again, so a command that logs has to create it.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Returns nullopt when the handler does not know the name.
  std::optional<Answer> call(const std::string& name, json args, bool bytes = false) {
    // Filled in through the reply passed below; it's read as soon as the handler returns, so a
    // command that answers later must not go through this helper.
    Answer answer;
    shell::Call c{name, "", name, std::move(args), bytes, "main", answer.reply(), {}};
    if (!handle_native_command(app, c, dir)) return std::nullopt;
    return answer;
  }
  // A missing file reads as an empty text, the same as an empty log.
  std::string log() {
    std::ifstream in(dir / kDebugLogName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  FakeApp app;
  std::filesystem::path dir;
};

}  // namespace

// Success is a JSON null rather than an absent answer. The large rows text and the surplus "extra"
// member show that neither size nor unknown arguments cause a refusal.
TEST_F(Commands, AnswerNullOnSuccess) {
  struct Case {
    const char* name;
    json args;
  } cases[] = {
      {"start_ecg_log", json::object()},
      {"append_ecg_log", {{"rows", std::string(100000, 'r')}}},
      {"save_ecg_snapshot", {{"csv", "a,b\n1,2\n"}}},
      {"append_debug_log", {{"message", "hello"}, {"extra", 1}}},
  };
  for (const auto& c : cases) {
    auto answer = call(c.name, c.args);
    ASSERT_TRUE(answer) << c.name;
    EXPECT_TRUE(answer->ok()) << c.name << ": " << answer->error();
    EXPECT_EQ(answer->value(), nullptr) << c.name;
  }
}

// The texts are compared whole, because wording is part of what callers see. The cases cover a
// missing key, a value of the wrong type, null, and a bytes payload, which is refused before any
// key is looked up.
TEST_F(Commands, ArgumentErrorsCarryTheExactTexts) {
  struct Case {
    const char* name;
    json args;
    bool bytes;
    const char* error;
  } cases[] = {
      {"append_debug_log", json::object(), false,
       "invalid args `message` for command `append_debug_log`: command append_debug_log missing required key message"},
      {"append_debug_log",
       {{"message", 5}},
       false,
       "invalid args `message` for command `append_debug_log`: invalid type: integer `5`, expected a string"},
      {"append_debug_log", json::array({1, 2}), true,
       "invalid args `message` for command `append_debug_log`: command append_debug_log expected a value for key "
       "message but the IPC call used a bytes payload"},
      {"append_ecg_log", json::object(), false,
       "invalid args `rows` for command `append_ecg_log`: command append_ecg_log missing required key rows"},
      {"save_ecg_snapshot",
       {{"rows", "x"}},
       false,
       "invalid args `csv` for command `save_ecg_snapshot`: command save_ecg_snapshot missing required key csv"},
      {"save_ecg_snapshot",
       {{"csv", nullptr}},
       false,
       "invalid args `csv` for command `save_ecg_snapshot`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    auto answer = call(c.name, c.args, c.bytes);
    ASSERT_TRUE(answer) << c.name;
    EXPECT_FALSE(answer->ok()) << c.name;
    EXPECT_EQ(answer->error(), c.error);
  }
  // The refused append_debug_log calls must stop before the log is touched, so not even an empty
  // file may appear.
  EXPECT_FALSE(std::filesystem::exists(dir / kDebugLogName));
}

// Names must match exactly: a different case, one letter more or one letter less is left for
// someone else to answer.
TEST_F(Commands, OtherNamesAreNotHandled) {
  for (const char* name : {"Start_ecg_log", "start_ecg_logs", "append_debug_lo", "", "plugin:app|version"})
    EXPECT_FALSE(call(name, json::object())) << name;
}

// Each message gets one newline, so the empty second message shows as a blank line: "first\n",
// "\n", then the third text with its tab kept.
TEST_F(Commands, DebugLogAppendsEachMessageOnItsOwnLine) {
  ASSERT_TRUE(call("append_debug_log", {{"message", "first"}})->ok());
  ASSERT_TRUE(call("append_debug_log", {{"message", ""}})->ok());
  ASSERT_TRUE(call("append_debug_log", {{"message", "third line\twith tab"}})->ok());
  EXPECT_EQ(log(), "first\n\nthird line\twith tab\n");
  // A number isn't converted to text; the refusal leaves the log as it was.
  ASSERT_FALSE(call("append_debug_log", {{"message", 1.5}})->ok());
  EXPECT_EQ(log(), "first\n\nthird line\twith tab\n");
}

TEST_F(Commands, InitBluetoothAnswersFromTheWorkersWithThePluginsText) {
  // No BlueZ within reach: the plug-in's failure text comes back and it stays uninitialised.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
  // Shared with the reply's lambda, so the promise stays alive even if a failed assertion ends
  // this test before the answer comes.
  auto done = std::make_shared<std::promise<shell::Outcome>>();
  auto answered = done->get_future();
  shell::Call c{"init_bluetooth",
                "",
                "init_bluetooth",
                json::object(),
                false,
                "main",
                shell::Reply([done](shell::Outcome o) { done->set_value(std::move(o)); }),
                {}};
  ASSERT_TRUE(handle_native_command(app, c, dir));
  // The handler has only queued the work so far; this runs it on the test's thread, for ten
  // seconds at most.
  app.io.run_for(std::chrono::seconds(10));  // the fake's worker pool
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto outcome = answered.get();
  EXPECT_FALSE(outcome.ok);
  // Only the prefix is fixed; the rest is the underlying error's text, which can differ between
  // systems.
  EXPECT_EQ(outcome.error.rfind("BlueZ error: ", 0), 0u) << outcome.error;
  // The failed attempt must not leave a usable value in the process-wide slot, which later
  // commands would take for a working plug-in.
  EXPECT_FALSE(gattway::process_slot().get().ok());
}
