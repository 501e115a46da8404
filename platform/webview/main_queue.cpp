/*
 * Tasks gather under a mutex and run outside it, so a task may itself post, and one that throws a
 * std::exception does not stop the rest of its batch.
 */
#include "platform/webview/main_queue.hpp"

#include "platform/core/log.hpp"

namespace velmora::shell {

void MainQueue::post(std::function<void()> fn) {
  bool wake = false;
  {
    std::lock_guard lock(m_);
    if (closed_) return;
    items_.push_back(std::move(fn));
    if (!wake_pending_) wake = wake_pending_ = true;
  }
  if (wake) wake_();
}

void MainQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(m_);
    batch.swap(items_);
    // Cleared under the same lock as the swap, so a post arriving afterwards wakes the loop again.
    wake_pending_ = false;
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      log::error("main-thread task failed: {}", e.what());
    }
  }
}

void MainQueue::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_);
    closed_ = true;
    dropped.swap(items_);
  }
  // Destroyed outside the lock: a dropped task's captures may post again.
}

}  // namespace velmora::shell
