/*
 * Checks where Dispatcher sends a call and which text comes back when it fails. A call must first
 * be permitted for its name, window and origin; then it goes to the plug-in named in it or, for a
 * bare name, to the command handler. The fixture records what reaches either, so the tests can
 * also show that refused calls reach neither.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/webview/dispatcher.hpp"
#include "platform/webview/tests/fake_app.hpp"

using namespace velmora::shell;
using velmora::shell::testing::Answer;
using velmora::shell::testing::FakeApp;

namespace {

// Notes each name before acting on it, so calls that throw or are not taken show up as well.
class RecordingPlugin : public Plugin {
 public:
  std::string name() const override { return "window"; }
  bool handle(AppHandle&, Call& call) override {
    seen.push_back(call.name);
    // The comma expression answers first and then returns true to say the command was taken.
    if (call.name == "is_maximized") return call.reply.resolve(true), true;
    if (call.name == "throws") throw std::runtime_error("boom");
    return false;
  }
  std::vector<std::string> seen;
};

struct Fixture {
  // The handler captures this fixture and the plug-in is read back through it, so dispatcher is
  // declared last: it is built after what it uses and destroyed before it.
  Fixture()
      : dispatcher(allows(), [](std::string_view c) { return "Command " + std::string(c) + " not allowed by ACL"; }) {
    dispatcher.add_plugin(plugin);
    dispatcher.set_command_handler([this](AppHandle&, Call& call) {
      commands.push_back(call.name);
      if (call.name != "start_ecg_log") return false;
      call.reply.resolve();
      return true;
    });
  }
  static Dispatcher::Allows allows() {
    // Static, so the returned function can use the set without capturing it, and std::less<> lets
    // a string_view be looked up directly. The os entry has no plug-in registered, which produces
    // a permitted call that nobody takes.
    static const std::set<std::string, std::less<>> granted = {"plugin:window|is_maximized", "plugin:window|throws",
                                                               "plugin:window|unimplemented", "plugin:os|platform"};
    return [](std::string_view key, bool local, std::string_view window) {
      return local && window == "main" && granted.contains(key);
    };
  }
  Answer call(const std::string& cmd, Caller caller = {"main", true}) {
    Answer answer;
    dispatcher.dispatch(app, IpcRequest{cmd, nlohmann::ordered_json::object(), false}, caller, answer.reply(), {});
    return answer;
  }
  FakeApp app;
  RecordingPlugin plugin;
  std::vector<std::string> commands;
  Dispatcher dispatcher;
};

}  // namespace

TEST(Dispatcher, RoutesAndRefusesWithTheExactTexts) {
  // A plug-in command that is not granted is refused whether or not its plug-in exists. Bare names
  // are not in the granted set, yet start_ecg_log succeeds from the local main window; from
  // another window or a foreign origin it is refused. An unknown bare name from the main window
  // gets "not found" instead.
  struct Case {
    std::string cmd;
    Caller caller;
    bool ok;
    std::string error;
  } cases[] = {
      {"plugin:window|is_maximized", {"main", true}, true, ""},
      {"plugin:window|close", {"main", true}, false, "Command plugin:window|close not allowed by ACL"},
      {"plugin:process|exit", {"main", true}, false, "Command plugin:process|exit not allowed by ACL"},
      {"plugin:log|log", {"main", true}, false, "Command plugin:log|log not allowed by ACL"},
      {"plugin:window|is_maximized", {"main", false}, false, "Command plugin:window|is_maximized not allowed by ACL"},
      {"plugin:window|is_maximized", {"other", true}, false, "Command plugin:window|is_maximized not allowed by ACL"},
      {"plugin:window|unimplemented", {"main", true}, false, "Command plugin:window|unimplemented not found"},
      {"plugin:os|platform", {"main", true}, false, "Command plugin:os|platform not found"},
      {"plugin:window|throws", {"main", true}, false, "Command plugin:window|throws failed: boom"},
      {"start_ecg_log", {"main", true}, true, ""},
      {"start_ecg_log", {"main", false}, false, "Command start_ecg_log not allowed by ACL"},
      {"start_ecg_log", {"kiosk", true}, false, "Command start_ecg_log not allowed by ACL"},
      {"Start_ecg_log", {"main", true}, false, "Command Start_ecg_log not found"},
      {"start_ecg_logs", {"main", true}, false, "Command start_ecg_logs not found"},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps recorded calls and state from carrying over.
    Fixture f;
    auto answer = f.call(c.cmd, c.caller);
    EXPECT_EQ(answer.ok(), c.ok) << c.cmd;
    if (!c.ok) {
      EXPECT_EQ(answer.error(), c.error) << c.cmd;
    }
    // The refusal by name alone (used before a call's arguments are read) is the same decision.
    auto refused = f.dispatcher.refusal(c.cmd, c.caller);
    // Only permission errors may show up here. A call that ends in "not found" or "failed: boom"
    // was permitted, so refusal() must return nothing for it.
    EXPECT_EQ(refused.has_value(), c.error.ends_with("not allowed by ACL")) << c.cmd;
    if (refused) {
      EXPECT_EQ(*refused, c.error) << c.cmd;
    }
  }
}

TEST(Dispatcher, RefusedCallsReachNothing) {
  Fixture f;
  f.call("plugin:window|close");
  f.call("plugin:window|is_maximized", {"main", false});
  f.call("start_ecg_log", {"main", false});
  EXPECT_TRUE(f.plugin.seen.empty());
  EXPECT_TRUE(f.commands.empty());
}

TEST(Dispatcher, SplitsPluginAndCommandNames) {
  Fixture f;
  EXPECT_TRUE(f.call("plugin:window|is_maximized").ok());
  ASSERT_EQ(f.plugin.seen.size(), 1u);
  // The plug-in sees only the part after the bar, without the "plugin:window|" prefix.
  EXPECT_EQ(f.plugin.seen[0], "is_maximized");
}

TEST(Dispatcher, ACommandMayAnswerLaterFromAnotherThread) {
  FakeApp app;
  Dispatcher d([](auto, bool, auto) { return true; }, [](std::string_view) { return std::string("refused"); });
  std::thread worker;
  d.set_command_handler([&](AppHandle&, Call& call) {
    // The thread takes its own copy of the reply, so it can answer after the handler has returned.
    // Returning true means only that the command was taken, not that it has been answered.
    worker = std::thread([reply = call.reply] { reply.resolve("later"); });
    return true;
  });
  Answer answer;
  d.dispatch(app, IpcRequest{"init_bluetooth", nlohmann::ordered_json::object(), false}, {"main", true}, answer.reply(),
             {});
  // The join must come before the answer is read, since the worker writes it.
  worker.join();
  EXPECT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), "later");
}
