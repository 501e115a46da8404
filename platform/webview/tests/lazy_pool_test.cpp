// The lazily started pool: no threads until its first use, one pool however many
// threads ask first, and a pool never used stops and joins at once.
#include <gtest/gtest.h>

#include <dirent.h>

#include <asio/post.hpp>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/webview/lazy_pool.hpp"

using velmora::shell::LazyPool;

namespace {

int threads_of_this_process() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace

TEST(LazyPool, StartsItsThreadsWithTheFirstUse) {
  const int before = threads_of_this_process();
  LazyPool pool(3);
  EXPECT_EQ(threads_of_this_process(), before);
  std::promise<int> ran;
  asio::post(pool.executor(), [&ran] { ran.set_value(42); });
  EXPECT_EQ(ran.get_future().get(), 42);
  EXPECT_EQ(threads_of_this_process(), before + 3);
}

TEST(LazyPool, ManyFirstCallersShareOnePool) {
  const int before = threads_of_this_process();
  LazyPool pool(2);
  std::atomic<int> done{0};
  std::promise<void> all;
  std::vector<std::thread> callers;
  for (int i = 0; i < 8; ++i)
    callers.emplace_back([&] {
      asio::post(pool.executor(), [&] {
        if (++done == 8) all.set_value();
      });
    });
  for (auto& c : callers) c.join();
  all.get_future().wait();
  EXPECT_EQ(threads_of_this_process(), before + 2);
}

TEST(LazyPool, NeverUsedStopsWithoutThreads) {
  const int before = threads_of_this_process();
  {
    LazyPool pool(4);
    pool.stop();
    pool.join();
    EXPECT_EQ(threads_of_this_process(), before);
    // Work after the stop is dropped, not run, and does not start threads.
    asio::post(pool.executor(), [] { FAIL() << "ran after stop"; });
  }
  EXPECT_EQ(threads_of_this_process(), before);
}
