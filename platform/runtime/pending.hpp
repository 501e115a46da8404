#pragma once
// A suspended asynchronous operation that another thread completes later. Every waiting
// primitive of the runtime (mutex, queues, watched values, task join) parks its waiters
// as Pending objects: completion and cancellation race safely, exactly one of them wins,
// and the waiter always resumes on its own executor.

#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>

namespace velmora::runtime {

template <class T>
class Pending {
 public:
  virtual ~Pending() = default;
  // Completes the waiter; false when it was already completed (or cancelled).
  // The value is moved from only when this call wins.
  bool complete(std::error_code ec, T&& value) {
    if (done_.exchange(true)) return false;
    invoke(ec, std::move(value));
    return true;
  }
  bool done() const { return done_.load(); }

 protected:
  virtual void invoke(std::error_code ec, T value) = 0;

 private:
  std::atomic<bool> done_{false};
};

namespace detail {

template <class T, class Handler>
class PendingImpl final : public Pending<T> {
 public:
  explicit PendingImpl(Handler h) : handler_(std::move(h)) {}

 private:
  void invoke(std::error_code ec, T value) override {
    auto ex = asio::get_associated_executor(handler_);
    asio::post(ex, [h = std::move(handler_), ec, v = std::move(value)]() mutable { std::move(h)(ec, std::move(v)); });
  }
  Handler handler_;
};

}  // namespace detail

// Suspends the caller: `park` receives the Pending and either completes it at once or
// keeps it for later. Cancelling the caller's slot completes it with operation_aborted;
// `on_cancel` (run under no lock of ours) lets the owner forget it.
template <class T, class Token, class Park, class OnCancel>
auto suspend(Token&& token, Park park, OnCancel on_cancel) {
  return asio::async_initiate<Token, void(std::error_code, T)>(
      [park = std::move(park), on_cancel = std::move(on_cancel)](auto handler) mutable {
        auto slot = asio::get_associated_cancellation_slot(handler);
        using H = std::decay_t<decltype(handler)>;
        auto pending = std::make_shared<detail::PendingImpl<T, H>>(std::move(handler));
        if (slot.is_connected()) {
          slot.assign([weak = std::weak_ptr<Pending<T>>(pending), on_cancel](asio::cancellation_type) mutable {
            if (auto p = weak.lock()) {
              if (p->complete(asio::error::operation_aborted, T{})) on_cancel(p);
            }
          });
        }
        park(std::shared_ptr<Pending<T>>(std::move(pending)));
      },
      token);
}

}  // namespace velmora::runtime
