#include "platform/webview/channel_hub.hpp"

#include <mutex>
#include <unordered_map>

namespace velmora::shell {

struct ChannelHub::State {
  Post post;
  Evaluate evaluate;
  mutable std::mutex m;
  std::uint64_t generation = 1;
  bool closed = false;
  // Next number per channel of the current generation: every opening of one page
  // channel shares it, so the page never sees a number twice.
  std::unordered_map<std::uint32_t, std::uint64_t> next_seq;
  std::string outbox;  // scripts not yet handed to the page, in send order
  bool flush_pending = false;

  void flush() {
    std::string scripts;
    {
      std::lock_guard lock(m);
      scripts.swap(outbox);
      flush_pending = false;
    }
    if (!scripts.empty()) evaluate(scripts);
  }
};

ChannelHub::ChannelHub(Post post, Evaluate evaluate) : state_(std::make_shared<State>()) {
  state_->post = std::move(post);
  state_->evaluate = std::move(evaluate);
}

ChannelHub::~ChannelHub() { close(); }

std::uint64_t ChannelHub::generation() const {
  std::lock_guard lock(state_->m);
  return state_->generation;
}

void ChannelHub::next_generation() {
  std::lock_guard lock(state_->m);
  ++state_->generation;
  state_->next_seq.clear();
  state_->outbox.clear();
}

void ChannelHub::close() {
  std::lock_guard lock(state_->m);
  state_->closed = true;
  ++state_->generation;
  state_->next_seq.clear();
  state_->outbox.clear();
}

std::string ChannelHub::delivery_script(std::uint32_t id, std::uint64_t seq, const json& value) {
  return "window.__velmoraIpc&&window.__velmoraIpc.deliver(" + std::to_string(id) + "," + std::to_string(seq) + "," +
         value.dump(-1, ' ', false, json::error_handler_t::replace) + ");";
}

Channel ChannelHub::open(std::uint64_t generation, std::uint32_t id) {
  std::weak_ptr<State> weak = state_;
  return Channel(id, [weak, generation, id](json value) {
    auto state = weak.lock();
    if (!state) return false;
    // Serialised before taking the lock: large values must not hold up other senders.
    std::string script;
    bool schedule = false;
    {
      std::unique_lock lock(state->m);
      if (state->closed || state->generation != generation) return false;
      std::uint64_t seq = state->next_seq[id]++;
      lock.unlock();
      script = delivery_script(id, seq, value);
      lock.lock();
      // The page may have moved on while the value was being written out.
      if (state->closed || state->generation != generation) return false;
      // Numbers were taken in send order; appending out of order is put right by the
      // page, which orders by number.
      state->outbox += script;
      if (!state->flush_pending) schedule = state->flush_pending = true;
    }
    if (schedule) state->post([state] { state->flush(); });
    return true;
  });
}

}  // namespace velmora::shell
