/*
 * Queues calls in arrival order and dispatches from the front while the front slot has its parse
 * result; adding a parsed call or completing one runs that loop.
 */
#include "platform/webview/call_sequence.hpp"

#include "platform/core/log.hpp"

namespace velmora::shell {

void CallSequence::ready(Parsed parsed, Dispatch dispatch) {
  slots_.push_back(Slot{std::move(dispatch), std::move(parsed)});
  run();
}

CallSequence::Ticket CallSequence::awaiting(Dispatch dispatch) {
  slots_.push_back(Slot{std::move(dispatch), std::nullopt});
  // With `first_` at 5 and three slots queued, the ticket is 7, which `complete` maps back to
  // index 2.
  return first_ + slots_.size() - 1;
}

void CallSequence::complete(Ticket ticket, Parsed parsed) {
  if (ticket < first_ || ticket - first_ >= slots_.size()) return;
  slots_[ticket - first_].parsed.emplace(std::move(parsed));
  run();
}

void CallSequence::run() {
  // A dispatch that adds a call lands in this loop, behind the calls already here.
  if (running_) return;
  running_ = true;
  while (!slots_.empty() && slots_.front().parsed) {
    Slot slot = std::move(slots_.front());
    slots_.pop_front();
    // The pop and this step precede the dispatch, so tickets still match their slots when it adds
    // calls.
    ++first_;
    try {
      slot.dispatch(std::move(*slot.parsed));
    } catch (const std::exception& e) {
      log::error("page call failed: {}", e.what());
    }
  }
  running_ = false;
}

}  // namespace velmora::shell
