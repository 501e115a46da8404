#pragma once
// Timed waits and time limits for tasks.

#include <chrono>
#include <optional>
#include <type_traits>
#include <variant>

#include <asio/awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace velmora::runtime {

inline asio::awaitable<void> sleep_for(std::chrono::steady_clock::duration d) {
  asio::steady_timer timer(co_await asio::this_coro::executor, d);
  co_await timer.async_wait(asio::use_awaitable);
}

// Runs `op` with a time limit. nullopt when the limit passed first; `op` is then
// cancelled (it ends at its current wait) before this returns.
template <class T>
asio::awaitable<std::optional<T>> with_limit(asio::awaitable<T> op, std::chrono::steady_clock::duration limit) {
  using namespace asio::experimental::awaitable_operators;
  std::variant<T, std::monostate> r = co_await (std::move(op) || sleep_for(limit));
  if (r.index() == 0) co_return std::move(std::get<0>(r));
  co_return std::nullopt;
}

}  // namespace velmora::runtime
