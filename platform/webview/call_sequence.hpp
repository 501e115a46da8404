#pragma once
// The page calls of one view, handed to dispatch on the main thread in the order they
// arrived. A call whose text is parsed elsewhere (a large one, on the blocking pool)
// holds back the calls after it until its result is in, so that the main thread never
// waits for a parse and no call overtakes an earlier one.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/webview/ipc_message.hpp"

namespace velmora::shell {

// Bodies above this size are parsed off the main thread (some milliseconds of parsing).
inline constexpr std::size_t kInlineParseBytes = 256 * 1024;

class CallSequence {
 public:
  using Parsed = Result<IpcRequest>;
  using Dispatch = std::function<void(Parsed)>;
  using Ticket = std::uint64_t;

  // A call parsed already: dispatched now, or after the calls still awaited before it.
  void ready(Parsed parsed, Dispatch dispatch);
  // A call whose parse result comes later through complete(ticket, …).
  Ticket awaiting(Dispatch dispatch);
  void complete(Ticket ticket, Parsed parsed);

  // Calls not yet dispatched.
  std::size_t waiting() const { return slots_.size(); }

 private:
  struct Slot {
    Dispatch dispatch;
    std::optional<Parsed> parsed;
  };
  void run();

  std::deque<Slot> slots_;
  Ticket first_ = 0;  // the ticket of slots_.front()
  bool running_ = false;
};

}  // namespace velmora::shell
