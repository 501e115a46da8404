#pragma once
// A watched value: one writer, any number of readers. Every write is a change (also a
// write of the same value) and wakes every reader waiting for the next change. Each
// reader keeps its own "seen" mark.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>

#include "platform/runtime/pending.hpp"

namespace velmora::runtime {

template <class T>
class Watch {
  struct State {
    std::mutex m;
    T value;
    std::uint64_t version = 0;
    std::vector<std::shared_ptr<Pending<bool>>> waiters;
  };

 public:
  class Reader {
   public:
    explicit Reader(std::shared_ptr<State> s) : state_(std::move(s)) {
      std::lock_guard lock(state_->m);
      seen_ = state_->version;
    }
    // The current value, without marking it seen.
    T current() const {
      std::lock_guard lock(state_->m);
      return state_->value;
    }
    // The current value, marked as seen.
    T read_and_mark() {
      std::lock_guard lock(state_->m);
      seen_ = state_->version;
      return state_->value;
    }
    bool has_changed() const {
      std::lock_guard lock(state_->m);
      return state_->version != seen_;
    }
    // Waits until a write that this reader has not seen, and marks it seen.
    asio::awaitable<void> changed() {
      auto state = state_;
      const std::uint64_t seen = seen_;
      {
        std::lock_guard lock(state->m);
        if (state->version != seen) {
          seen_ = state->version;
          co_return;
        }
      }
      auto park = [state, seen](std::shared_ptr<Pending<bool>> p) {
        std::lock_guard lock(state->m);
        if (state->version != seen) p->complete({}, true);
        else state->waiters.push_back(std::move(p));
      };
      auto forget = [state](const std::shared_ptr<Pending<bool>>& p) {
        std::lock_guard lock(state->m);
        std::erase(state->waiters, p);
      };
      co_await suspend<bool>(asio::use_awaitable, std::move(park), std::move(forget));
      std::lock_guard lock(state_->m);
      seen_ = state_->version;
    }

   private:
    std::shared_ptr<State> state_;
    std::uint64_t seen_ = 0;
  };

  class Writer {
   public:
    explicit Writer(std::shared_ptr<State> s) : state_(std::move(s)) {}
    void send(T value) {
      std::vector<std::shared_ptr<Pending<bool>>> woken;
      {
        std::lock_guard lock(state_->m);
        state_->value = std::move(value);
        ++state_->version;
        woken.swap(state_->waiters);
      }
      for (auto& w : woken) w->complete({}, true);
    }

   private:
    std::shared_ptr<State> state_;
  };

  explicit Watch(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }
  Reader reader() const { return Reader(state_); }
  Writer writer() const { return Writer(state_); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace velmora::runtime
