/*
 * Adds to the shell's fake application a settings map that tests fill and a way to replay a second
 * launch to the registered listeners. A test sets config before setup, passes a call from
 * make_call to handle, and reads the result from its own Outcome.
 */
#pragma once
// The shell's test AppHandle, with plug-in settings and second launches.

#include <map>
#include <string>
#include <vector>

#include "platform/webview/tests/fake_app.hpp"

namespace velmora::plugins::testing {

using shell::json;

class FakeApp : public shell::testing::FakeApp {
 public:
  json plugin_config(const std::string& plugin) const override {
    auto it = config.find(plugin);
    // A plug-in without an entry gets null.
    return it == config.end() ? json(nullptr) : it->second;
  }
  void second_launch(const std::vector<std::string>& a) {
    for (auto& l : listeners) l(a, "/");
  }

  std::map<std::string, json> config;
};

// A call whose outcome lands in `out`.
inline shell::Call make_call(std::string plugin, std::string name, json args, shell::Outcome* out) {
  // The reply keeps the raw pointer, so the Outcome must live until the call is answered, even
  // when that happens later on the event loop.
  shell::Call c{"plugin:" + plugin + "|" + name,
                plugin,
                name,
                std::move(args),
                false,
                "main",
                shell::Reply([out](shell::Outcome o) { *out = std::move(o); }),
                {}};
  return c;
}

}  // namespace velmora::plugins::testing

namespace shell = velmora::shell;
