#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/webview/main_queue.hpp"

using velmora::shell::MainQueue;

TEST(MainQueue, RunsPostsFromManyThreadsInPostOrderPerThread) {
  int wakes = 0;
  MainQueue queue([&] { ++wakes; });
  std::vector<std::vector<int>> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) queue.post([&seen, t, i] { seen[t].push_back(i); });
    });
  for (auto& th : threads) th.join();
  queue.drain();
  for (const auto& list : seen) {
    ASSERT_EQ(list.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(list[i], i);
  }
  EXPECT_GE(wakes, 1);
}

// A dropped task whose captures post again on destruction (a reply released unanswered)
// must not find the queue's lock still held.
TEST(MainQueue, ClosingDropsTasksWhoseCapturesPostAgain) {
  auto queue = std::make_shared<MainQueue>([] {});
  struct PostsOnDestruction {
    std::weak_ptr<MainQueue> queue;
    ~PostsOnDestruction() {
      if (auto q = queue.lock()) q->post([] {});
    }
  };
  auto guard = std::make_shared<PostsOnDestruction>(PostsOnDestruction{queue});
  queue->post([guard] {});
  guard.reset();
  queue->close();  // would deadlock if the task were destroyed under the lock
  bool ran = false;
  queue->post([&] { ran = true; });
  queue->drain();
  EXPECT_FALSE(ran);
}
