#pragma once
// A stand-in for the running application: records what plug-ins ask of it.

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <asio/io_context.hpp>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins::testing {

using shell::json;

class FakeApp : public shell::AppHandle {
 public:
  const ApplicationContext& context() const override { std::abort(); }
  json plugin_config(const std::string& plugin) const override {
    auto it = config.find(plugin);
    return it == config.end() ? json(nullptr) : it->second;
  }
  asio::any_io_executor workers() override { return io.get_executor(); }
  asio::any_io_executor blocking() override { return io.get_executor(); }
  void run_on_main(std::function<void()> fn) override { fn(); }
  void emit(const std::string& event, json payload) override { emitted.emplace_back(event, std::move(payload)); }
  const std::vector<std::string>& launch_args() const override { return args; }
  void add_second_instance_listener(SecondInstanceListener l) override { listeners.push_back(std::move(l)); }
  GtkWindow* native_window(const std::string&) override { return nullptr; }
  WebKitWebView* native_view(const std::string&) override { return nullptr; }
  void exit(int code) override { exit_code = code; }

  void second_launch(const std::vector<std::string>& a) {
    for (auto& l : listeners) l(a, "/");
  }

  asio::io_context io;
  std::map<std::string, json> config;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, json>> emitted;
  std::vector<SecondInstanceListener> listeners;
  int exit_code = -1;
};

// A call whose outcome lands in `out`.
inline shell::Call make_call(std::string plugin, std::string name, json args, shell::Outcome* out) {
  shell::Call c{"plugin:" + plugin + "|" + name, plugin, name, std::move(args), false, "main",
                shell::Reply([out](shell::Outcome o) { *out = std::move(o); }), {}};
  return c;
}

}  // namespace velmora::plugins::testing

namespace shell = velmora::shell;
