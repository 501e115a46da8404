#pragma once
// An async mutex: waiting for it suspends the task, not the thread, so a guard may be
// held across other waits. Waiters are served first come, first served.

#include <deque>
#include <memory>
#include <mutex>

#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>

#include "platform/runtime/pending.hpp"

namespace velmora::runtime {

class AsyncMutex {
  struct Unit {};
  struct State {
    std::mutex m;
    bool locked = false;
    std::deque<std::shared_ptr<Pending<Unit>>> waiters;

    void unlock() {
      std::lock_guard lock(m);
      while (!waiters.empty()) {
        auto next = std::move(waiters.front());
        waiters.pop_front();
        if (next->complete({}, Unit{})) return;  // ownership handed over
      }
      locked = false;
    }
  };

 public:
  class Guard {
   public:
    Guard() = default;
    explicit Guard(std::shared_ptr<State> s) : state_(std::move(s)) {}
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&& other) noexcept {
      if (this != &other) {
        unlock();
        state_ = std::move(other.state_);
      }
      return *this;
    }
    ~Guard() { unlock(); }
    void unlock() {
      if (auto s = std::move(state_)) s->unlock();
    }
    bool owns() const { return state_ != nullptr; }

   private:
    std::shared_ptr<State> state_;
  };

  AsyncMutex() : state_(std::make_shared<State>()) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  asio::awaitable<Guard> lock() {
    // Free (hence nobody waiting): no suspension, no trip through the executor.
    if (auto g = try_lock(); g.owns()) co_return g;
    auto state = state_;
    auto park = [state](std::shared_ptr<Pending<Unit>> p) {
      std::lock_guard lock(state->m);
      if (!state->locked) {
        state->locked = true;
        p->complete({}, Unit{});
      } else {
        state->waiters.push_back(std::move(p));
      }
    };
    auto forget = [state](const std::shared_ptr<Pending<Unit>>& p) {
      std::lock_guard lock(state->m);
      std::erase(state->waiters, p);
    };
    co_await suspend<Unit>(asio::use_awaitable, std::move(park), std::move(forget));
    co_return Guard(state);
  }

  // Takes the lock only when it is free at once.
  Guard try_lock() {
    std::lock_guard lock(state_->m);
    if (state_->locked) return Guard();
    state_->locked = true;
    return Guard(state_);
  }

 private:
  std::shared_ptr<State> state_;
};

// A value guarded by an AsyncMutex; reach it only through a held lock.
template <class T>
class Guarded {
 public:
  class Lock {
   public:
    Lock(AsyncMutex::Guard g, T* v) : guard_(std::move(g)), value_(v) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }
    void unlock() {
      guard_.unlock();
      value_ = nullptr;
    }

   private:
    AsyncMutex::Guard guard_;
    T* value_;
  };

  template <class... A>
  explicit Guarded(A&&... a) : value_(std::forward<A>(a)...) {}

  asio::awaitable<Lock> lock() {
    auto g = co_await mutex_.lock();
    co_return Lock(std::move(g), &value_);
  }

 private:
  AsyncMutex mutex_;
  T value_;
};

}  // namespace velmora::runtime
