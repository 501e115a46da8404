#pragma once
// A thread pool whose threads start with its first use: the start-up and a program that
// has not yet had work for it carry none of them.

#include <cstddef>
#include <mutex>
#include <optional>

#include <asio/thread_pool.hpp>

namespace velmora::shell {

class LazyPool {
 public:
  explicit LazyPool(std::size_t threads) : threads_(threads) {}
  ~LazyPool();
  LazyPool(const LazyPool&) = delete;
  LazyPool& operator=(const LazyPool&) = delete;

  // Any thread: the pool's executor; the first call starts the threads.
  asio::thread_pool::executor_type executor() { return pool(threads_).get_executor(); }

  // As asio::thread_pool's; a pool never used gets no threads for them.
  void stop() { pool(0).stop(); }
  void join() { pool(0).join(); }

 private:
  asio::thread_pool& pool(std::size_t threads);

  const std::size_t threads_;
  std::once_flag once_;
  std::optional<asio::thread_pool> pool_;
};

}  // namespace velmora::shell
