#pragma once
// The one ordered hand-over to the main thread: work posted from any thread runs on the
// main thread in the order it was posted.

#include <deque>
#include <functional>
#include <mutex>

namespace velmora::shell {

class MainQueue {
 public:
  // Asks the main loop to call drain() soon. Called from any thread, at most once per
  // batch of posts.
  using Wake = std::function<void()>;
  explicit MainQueue(Wake wake) : wake_(std::move(wake)) {}

  void post(std::function<void()> fn);
  // Main thread: runs everything posted so far, in order. Work posted while draining
  // runs in the next batch.
  void drain();
  // Drops later posts (the loop has ended).
  void close();

 private:
  Wake wake_;
  std::mutex m_;
  std::deque<std::function<void()>> items_;
  bool wake_pending_ = false;
  bool closed_ = false;
};

}  // namespace velmora::shell
