/*
 * Stands in for the running application in plugin tests by acting on the calling thread and
 * recording what it was told. Emitted events, listeners and the exit code land in public fields
 * that a test reads back. Answer supplies a Reply and keeps what was sent through it.
 */
#pragma once
// An AppHandle for unit tests: work handed to the main thread runs at once.

#include <cstdlib>

#include <asio/io_context.hpp>

#include "platform/webview/plugin.hpp"

namespace velmora::shell::testing {

class FakeApp : public AppHandle {
 public:
  // A test whose code asks for the context ends the process here, since there is no context to
  // refer to.
  const ApplicationContext& context() const override { std::abort(); }
  json plugin_config(const std::string&) const override { return nullptr; }
  // Both executors feed the same io_context, so posted work waits until the test runs `io`.
  asio::any_io_executor workers() override { return io.get_executor(); }
  asio::any_io_executor blocking() override { return io.get_executor(); }
  void run_on_main(std::function<void()> fn) override { fn(); }
  void emit(const std::string& event, json payload) override { emitted.emplace_back(event, std::move(payload)); }
  const std::vector<std::string>& launch_args() const override { return args; }
  void add_second_instance_listener(SecondInstanceListener l) override { listeners.push_back(std::move(l)); }
  GtkWindow* native_window(const std::string&) override { return nullptr; }
  WebKitWebView* native_view(const std::string&) override { return nullptr; }
  void exit(int code) override { exit_code = code; }

  asio::io_context io;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, json>> emitted;
  std::vector<SecondInstanceListener> listeners;
  // Stays -1 until exit() is called, which tells no exit from exit(0).
  int exit_code = -1;
};

// A reply that records its outcome.
struct Answer {
  // Shared with the callback in reply(), so an answer arriving after this object is gone still has
  // somewhere to go.
  std::shared_ptr<std::optional<Outcome>> outcome = std::make_shared<std::optional<Outcome>>();
  Reply reply() const {
    return Reply([o = outcome](Outcome out) { *o = std::move(out); });
  }
  bool ok() const { return outcome->has_value() && (*outcome)->ok; }
  std::string error() const { return outcome->has_value() ? (*outcome)->error : "<no answer>"; }
  json value() const { return outcome->has_value() ? (*outcome)->value : json("<no answer>"); }
};

}  // namespace velmora::shell::testing
