// What a release build leaves out, seen from its own parts: the test commands answer
// "not found", and the updater takes no address or key from the environment.
// (The program itself is tried in e2e/shell/release.test.ts.)

#ifdef VELMORA_TEST_BUILD
#error "release_tests belongs to a build without VELMORA_TEST_BUILD"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/plugins/tests/fake_app.hpp"
#include "platform/plugins/tests/http_stub.hpp"
#include "platform/plugins/updater/updater.hpp"
#include "platform/webview/dispatcher.hpp"
#include "src/run.hpp"

using namespace velmora;
using plugins::testing::FakeApp;
using plugins::testing::HttpStub;
using shell::json;

namespace {

std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names the test builds' command handler answers, as its source compares them.
std::set<std::string> test_command_names() {
  const std::string source = read_source("src/test_commands.cpp");
  const std::regex compared(R"re(call\.name == "(test_[a-z0-9_]+)")re");
  std::set<std::string> names;
  for (std::sregex_iterator it(source.begin(), source.end(), compared), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

// Sets a variable for one test and puts the old state back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(ReleaseBuild, TestCommandsAreNotFound) {
  const auto names = test_command_names();
  ASSERT_FALSE(names.empty()) << "no test commands found in src/test_commands.cpp";

  shell::Dispatcher dispatcher([](std::string_view, bool, std::string_view) { return true; },
                               [](std::string_view command) { return "Command " + std::string(command) + " refused"; });
  dispatcher.set_command_handler(program_command_handler(std::make_shared<const shell::Application*>(nullptr)));
  FakeApp app;
  auto call = [&](const std::string& name) {
    shell::testing::Answer answer;
    shell::IpcRequest request;
    request.command = name;
    dispatcher.dispatch(app, std::move(request), shell::Caller{"main", true}, answer.reply(), {});
    return answer;
  };

  // The same handler still answers the program's own commands.
  auto own = call("start_ecg_log");
  EXPECT_TRUE(own.ok()) << own.error();
  for (const auto& name : names) {
    auto answer = call(name);
    EXPECT_FALSE(answer.ok()) << name;
    EXPECT_EQ(answer.error(), "Command " + name + " not found");
  }
}

TEST(ReleaseBuild, UpdaterTakesNoAddressOrKeyFromTheEnvironment) {
  const std::string path_template = "/v2/app-versions/macos/updater/{{target}}/{{arch}}/{{current_version}}";
  const std::string asked = "/v2/app-versions/macos/updater/linux/";
  HttpStub configured;  // nothing newer here
  HttpStub elsewhere;   // where a test build would be sent
  ScopedEnv endpoint("VELMORA_TEST_UPDATER_ENDPOINT", elsewhere.base() + path_template);
  ScopedEnv pubkey("VELMORA_TEST_UPDATER_PUBKEY", "not a key");

  FakeApp app;
  app.config["updater"] = {{"endpoints", {configured.base() + path_template}}, {"pubkey", "the configured key"}};
  plugins::UpdaterService updater([](shell::AppHandle&) { return std::string("0.11.0"); }, "/nonexistent");
  ASSERT_TRUE(updater.setup(app).ok());

  shell::Outcome checked{};
  auto check = plugins::testing::make_call("updater", "check", json::object(), &checked);
  ASSERT_TRUE(updater.handle(app, check));
  app.io.run();
  // The configured server was asked (and answered 404), the other one never.
  EXPECT_EQ(configured.last_path().rfind(asked, 0), 0u) << configured.last_path();
  EXPECT_EQ(elsewhere.last_path(), "");
  EXPECT_FALSE(checked.ok);
  EXPECT_EQ(checked.error, "the update server answered HTTP 404");
}
