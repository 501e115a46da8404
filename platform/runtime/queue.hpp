#pragma once
// Multi-producer, single-consumer queues.
//   bounded(1):  a send waits for room and fails once the receiver is gone or closed;
//   unbounded(): a push never waits; the receiver gets everything queued before the
//                queue ends (all senders gone).
//   oneshot():   one value, once.
// A receive answers nullopt when nothing is queued and every sender is gone.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>

#include "platform/runtime/pending.hpp"

namespace velmora::runtime {

template <class T>
class Queue {
  struct SendWaiter {
    std::shared_ptr<Pending<bool>> pending;
    T value;
  };
  struct State {
    std::mutex m;
    std::size_t capacity = 0;  // 0: unbounded
    std::size_t senders = 0;
    bool receiver_alive = true;
    bool closed = false;
    std::deque<T> items;
    std::deque<SendWaiter> send_waiters;
    std::shared_ptr<Pending<std::optional<T>>> recv_waiter;

    bool has_room() const { return capacity == 0 || items.size() < capacity; }
    bool open() const { return receiver_alive && !closed; }

    // Fails every waiting sender; called with `m` held, completes after release.
    std::deque<SendWaiter> take_senders() {
      std::deque<SendWaiter> out;
      out.swap(send_waiters);
      return out;
    }
  };

 public:
  class Sender {
   public:
    Sender() = default;
    explicit Sender(std::shared_ptr<State> s) : state_(std::move(s)) { attach(); }
    Sender(const Sender& o) : state_(o.state_) { attach(); }
    Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
    Sender& operator=(Sender o) noexcept {
      std::swap(state_, o.state_);
      return *this;
    }
    ~Sender() { detach(); }

    explicit operator bool() const { return state_ != nullptr; }

    // Waits for room; false when the receiver is gone or has closed the queue.
    asio::awaitable<bool> send(T value) {
      auto state = state_;
      if (!state) co_return false;
      {
        // Room now: no suspension.
        std::unique_lock lock(state->m);
        if (!state->open()) co_return false;
        if (state->has_room() && state->send_waiters.empty()) {
          deliver(*state, std::move(value), lock);
          co_return true;
        }
      }
      auto v = std::make_shared<std::optional<T>>(std::move(value));
      auto park = [state, v](std::shared_ptr<Pending<bool>> p) {
        std::unique_lock lock(state->m);
        if (!state->open()) {
          lock.unlock();
          p->complete({}, false);
          return;
        }
        if (state->has_room()) {
          deliver(*state, std::move(**v), lock);
          p->complete({}, true);
          return;
        }
        state->send_waiters.push_back(SendWaiter{std::move(p), std::move(**v)});
      };
      auto forget = [state](const std::shared_ptr<Pending<bool>>& p) {
        std::lock_guard lock(state->m);
        std::erase_if(state->send_waiters, [&](const SendWaiter& w) { return w.pending == p; });
      };
      bool ok = co_await suspend<bool>(asio::use_awaitable, std::move(park), std::move(forget));
      co_return ok;
    }

    enum class Push { Ok, Full, Closed };
    // Never waits.
    Push try_send(T value) {
      if (!state_) return Push::Closed;
      std::unique_lock lock(state_->m);
      if (!state_->open()) return Push::Closed;
      if (!state_->has_room()) return Push::Full;
      deliver(*state_, std::move(value), lock);
      return Push::Ok;
    }

    bool is_closed() const {
      if (!state_) return true;
      std::lock_guard lock(state_->m);
      return !state_->open();
    }

    void reset() { detach(); }

   private:
    void attach() {
      if (!state_) return;
      std::lock_guard lock(state_->m);
      ++state_->senders;
    }
    void detach() {
      auto state = std::move(state_);
      if (!state) return;
      std::shared_ptr<Pending<std::optional<T>>> waiter;
      {
        std::lock_guard lock(state->m);
        if (--state->senders == 0 && state->items.empty()) waiter = std::move(state->recv_waiter);
      }
      if (waiter) waiter->complete({}, std::nullopt);
    }
    std::shared_ptr<State> state_;
  };

  class Receiver {
   public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<State> s) : state_(std::move(s)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
      if (this != &o) {
        drop();
        state_ = std::move(o.state_);
      }
      return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { drop(); }

    // The next value; nullopt once nothing is queued and every sender is gone.
    asio::awaitable<std::optional<T>> receive() {
      auto state = state_;
      if (!state) co_return std::nullopt;
      {
        // Something queued (or the end): no suspension.
        std::unique_lock lock(state->m);
        if (!state->items.empty()) {
          std::optional<T> v(pop(*state));
          co_return v;
        }
        if (state->senders == 0) co_return std::nullopt;
      }
      auto park = [state](std::shared_ptr<Pending<std::optional<T>>> p) {
        std::unique_lock lock(state->m);
        if (!state->items.empty()) {
          T v = pop(*state);
          lock.unlock();
          p->complete({}, std::move(v));
        } else if (state->senders == 0) {
          lock.unlock();
          p->complete({}, std::nullopt);
        } else {
          state->recv_waiter = std::move(p);
        }
      };
      auto forget = [state](const std::shared_ptr<Pending<std::optional<T>>>& p) {
        std::lock_guard lock(state->m);
        if (state->recv_waiter == p) state->recv_waiter.reset();
      };
      auto result = co_await suspend<std::optional<T>>(asio::use_awaitable, std::move(park), std::move(forget));
      co_return result;
    }

    // Later sends fail; what is queued can still be received.
    void close() {
      if (!state_) return;
      std::deque<SendWaiter> failed;
      {
        std::lock_guard lock(state_->m);
        state_->closed = true;
        failed = state_->take_senders();
      }
      for (auto& w : failed) w.pending->complete({}, false);
    }

   private:
    void drop() {
      auto state = std::move(state_);
      if (!state) return;
      std::deque<SendWaiter> failed;
      {
        std::lock_guard lock(state->m);
        state->receiver_alive = false;
        state->items.clear();
        failed = state->take_senders();
      }
      for (auto& w : failed) w.pending->complete({}, false);
    }
    std::shared_ptr<State> state_;
  };

  // A queue's two ends, by name. Inside a coroutine take them with
  // `auto ends = ...; ends.sender`, never with a structured binding: GCC 12 miscompiles
  // structured bindings in coroutines.
  struct Ends {
    Sender sender;
    Receiver receiver;
  };

  static Ends bounded(std::size_t capacity) {
    auto s = std::make_shared<State>();
    s->capacity = capacity == 0 ? 1 : capacity;
    return {Sender(s), Receiver(s)};
  }
  static Ends unbounded() {
    auto s = std::make_shared<State>();
    return {Sender(s), Receiver(s)};
  }

 private:
  // Hands `value` to the waiting receiver or queues it; releases `lock`.
  static void deliver(State& s, T value, std::unique_lock<std::mutex>& lock) {
    if (s.recv_waiter && s.items.empty()) {
      auto w = std::move(s.recv_waiter);
      lock.unlock();
      std::optional<T> boxed(std::move(value));
      if (w->complete({}, std::move(boxed))) return;
      // The receiver was cancelled meanwhile: keep the value for the next receive.
      lock.lock();
      s.items.push_front(std::move(*boxed));
      lock.unlock();
      return;
    }
    s.items.push_back(std::move(value));
    lock.unlock();
  }
  // Takes the front value and admits one waiting sender into the freed room.
  static T pop(State& s) {
    T v = std::move(s.items.front());
    s.items.pop_front();
    while (!s.send_waiters.empty() && s.has_room()) {
      auto w = std::move(s.send_waiters.front());
      s.send_waiters.pop_front();
      if (!w.pending->complete({}, true)) continue;  // that sender was cancelled
      s.items.push_back(std::move(w.value));
      break;
    }
    return v;
  }
};

// A one-value queue: the sender sends once, the receiver waits for that value or for
// the sender's end.
template <class T>
typename Queue<T>::Ends oneshot() {
  return Queue<T>::bounded(1);
}

}  // namespace velmora::runtime
