#pragma once
// One page-to-native call as every command handler sees it, with its one-shot reply
// and the channels it may carry. All three are safe to use from any thread: the shell
// hands answers and channel values over to the main thread in the order given.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/webview/json.hpp"

namespace velmora::shell {

// The outcome the page receives: a JSON value, or a rejection carrying a plain text.
struct Outcome {
  bool ok;
  json value;         // when ok
  std::string error;  // when not ok
};

// Answers one call exactly once; later answers are ignored.
class Reply {
 public:
  using Sink = std::function<void(Outcome)>;
  explicit Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(json value = nullptr) const { finish(Outcome{true, std::move(value), {}}); }
  void reject(std::string text) const { finish(Outcome{false, nullptr, std::move(text)}); }
  bool answered() const { return state_->done.load(); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    Sink sink;
    std::atomic<bool> done{false};
  };
  void finish(Outcome outcome) const {
    if (!state_->done.exchange(true)) state_->sink(std::move(outcome));
  }
  std::shared_ptr<State> state_;
};

// A page-created ordered stream. `send` reports false once the page that created it
// is gone or has reloaded.
class Channel {
 public:
  using Sink = std::function<bool(json)>;
  Channel(std::uint32_t id, Sink sink) : id_(id), sink_(std::make_shared<Sink>(std::move(sink))) {}

  std::uint32_t id() const { return id_; }
  bool send(json value) const { return (*sink_)(std::move(value)); }

 private:
  std::uint32_t id_;
  std::shared_ptr<Sink> sink_;
};

// Opens a channel reference ("__CHANNEL__:<id>") that arrived in the arguments of a call
// from the page generation that made it. Supplied by the shell; tests supply their own.
using ChannelFactory = std::function<Channel(std::uint32_t id)>;

struct Call {
  std::string command;         // the full name: "plugin:gattway|scan" or "append_debug_log"
  std::string plugin;          // "gattway"; empty for the program's own commands
  std::string name;            // "scan"
  json args;                   // the argument object as sent
  bool bytes_payload = false;  // the page sent raw bytes instead of a JSON object
  std::string window;          // label of the calling window
  Reply reply;
  ChannelFactory channels;
};

}  // namespace velmora::shell
