// The lazily started thread pool (see lazy_pool.hpp).

#include "platform/webview/lazy_pool.hpp"

namespace velmora::shell {

LazyPool::~LazyPool() {
  stop();
  join();
}

asio::thread_pool& LazyPool::pool(std::size_t threads) {
  std::call_once(once_, [this, threads] { pool_.emplace(threads); });
  return *pool_;
}

}  // namespace velmora::shell
