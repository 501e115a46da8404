#pragma once
// Tasks: coroutines started on an executor that can be stopped from outside, joined,
// and asked whether they have finished. Stopping ends the task at its next wait; the
// steps after that wait (its end steps) do not run. Each task runs on a strand of its
// own, so its body never runs on two threads at once.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>

#include "platform/runtime/pending.hpp"

namespace velmora::runtime {

// How a task ended.
enum class Ending { Running, Completed, Failed, Stopped };

class Task {
  struct State {
    explicit State(asio::any_io_executor ex) : strand(asio::make_strand(ex)) {}
    asio::strand<asio::any_io_executor> strand;
    asio::cancellation_signal signal;
    std::mutex m;
    Ending ending = Ending::Running;
    bool stop_requested = false;
    std::vector<std::shared_ptr<Pending<Ending>>> joiners;

    void finish(Ending e) {
      std::vector<std::shared_ptr<Pending<Ending>>> woken;
      {
        std::lock_guard lock(m);
        ending = stop_requested && e != Ending::Completed ? Ending::Stopped : e;
        woken.swap(joiners);
      }
      for (auto& w : woken) {
        Ending copy = ending;
        w->complete({}, std::move(copy));
      }
    }
  };

 public:
  Task() = default;

  // Starts `body` (a callable returning awaitable<void>) on its own strand of `ex`.
  template <class Body>
  static Task spawn(asio::any_io_executor ex, Body body) {
    Task t;
    t.state_ = std::make_shared<State>(ex);
    auto state = t.state_;
    asio::co_spawn(
        state->strand, [body = std::move(body)]() mutable -> asio::awaitable<void> { co_await body(); },
        asio::bind_cancellation_slot(state->signal.slot(), [state](std::exception_ptr e) {
          state->finish(e ? Ending::Failed : Ending::Completed);
        }));
    return t;
  }

  explicit operator bool() const { return state_ != nullptr; }

  // Asks the task to end at its next wait (or at once, if it is waiting).
  void stop() const {
    if (!state_) return;
    {
      std::lock_guard lock(state_->m);
      if (state_->ending != Ending::Running) return;
      state_->stop_requested = true;
    }
    auto state = state_;
    asio::post(state->strand, [state] { state->signal.emit(asio::cancellation_type::terminal); });
  }

  bool is_finished() const {
    if (!state_) return true;
    std::lock_guard lock(state_->m);
    return state_->ending != Ending::Running;
  }

  Ending ending() const {
    if (!state_) return Ending::Completed;
    std::lock_guard lock(state_->m);
    return state_->ending;
  }

  // Waits until the task has ended, however it ended.
  asio::awaitable<Ending> join() const {
    auto state = state_;
    if (!state) co_return Ending::Completed;
    {
      std::lock_guard lock(state->m);
      if (state->ending != Ending::Running) co_return state->ending;
    }
    auto park = [state](std::shared_ptr<Pending<Ending>> p) {
      std::unique_lock lock(state->m);
      if (state->ending != Ending::Running) {
        Ending e = state->ending;
        lock.unlock();
        p->complete({}, std::move(e));
      } else {
        state->joiners.push_back(std::move(p));
      }
    };
    auto forget = [state](const std::shared_ptr<Pending<Ending>>& p) {
      std::lock_guard lock(state->m);
      std::erase(state->joiners, p);
    };
    auto result = co_await suspend<Ending>(asio::use_awaitable, std::move(park), std::move(forget));
    co_return result;
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace velmora::runtime
