#pragma once
// Runs a synchronous function on the blocking pool and resumes the caller with its
// result on the caller's own executor.

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

namespace velmora::runtime {

// The result of a blocking call: its value, or the exception it ended with.
template <class R>
struct Outcome {
  std::optional<R> value;
  std::exception_ptr error;
  bool ok() const { return !error; }
};

template <class Fn, class R = std::invoke_result_t<Fn>>
asio::awaitable<Outcome<std::conditional_t<std::is_void_v<R>, bool, R>>> run_blocking(asio::any_io_executor pool,
                                                                                      Fn fn) {
  using V = std::conditional_t<std::is_void_v<R>, bool, R>;
  // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
  auto initiation = [pool, fn = std::move(fn)](auto handler) mutable {
    asio::post(pool, [fn = std::move(fn), handler = std::move(handler)]() mutable {
      Outcome<V> out;
      try {
        if constexpr (std::is_void_v<R>) {
          fn();
          out.value = true;
        } else {
          out.value = fn();
        }
      } catch (...) {
        out.error = std::current_exception();
      }
      auto ex = asio::get_associated_executor(handler);
      asio::post(
          ex, [handler = std::move(handler), out = std::move(out)]() mutable { std::move(handler)(std::move(out)); });
    });
  };
  auto result = co_await asio::async_initiate<decltype(asio::use_awaitable), void(Outcome<V>)>(std::move(initiation),
                                                                                               asio::use_awaitable);
  co_return result;
}

}  // namespace velmora::runtime
