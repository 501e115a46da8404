#pragma once
// Waits on an ordinary thread for a coroutine's result, with a deadline. For tests,
// benchmarks and the few synchronous edges of the program; never on a worker thread.

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

namespace velmora::runtime {

template <class T>
T block_on(asio::any_io_executor ex, asio::awaitable<T> op,
           std::chrono::steady_clock::duration deadline = std::chrono::seconds(30)) {
  auto fut = asio::co_spawn(ex, std::move(op), asio::use_future);
  if (fut.wait_for(deadline) != std::future_status::ready) throw std::runtime_error("block_on: deadline passed");
  return fut.get();
}

}  // namespace velmora::runtime
