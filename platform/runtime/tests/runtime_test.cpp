/*
 * Checks the runtime's coroutine tools on real thread pools: stopping and joining tasks, time
 * limits, the async mutex, the watched value, the queues, the oneshot channel and blocking calls.
 * Tests start tasks on the four-thread pool and drive single awaitables from their own thread
 * through run(), which blocks until the result is there. Short sleeps give a task time to reach
 * its wait before the test acts on it, and flags read after a join show which steps ran.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <asio/thread_pool.hpp>

#include "platform/runtime/block_on.hpp"
#include "platform/runtime/blocking.hpp"
#include "platform/runtime/mutex.hpp"
#include "platform/runtime/queue.hpp"
#include "platform/runtime/task.hpp"
#include "platform/runtime/timer.hpp"
#include "platform/runtime/watch.hpp"

using namespace velmora::runtime;
using namespace std::chrono_literals;
using asio::awaitable;

class Runtime : public ::testing::Test {
 protected:
  asio::thread_pool pool{4};
  asio::thread_pool blocking{2};
  asio::any_io_executor ex() { return pool.get_executor(); }
  template <class T>
  T run(awaitable<T> op) {
    return block_on(ex(), std::move(op), 10s);
  }
  // Joining waits until a pool has no work left, so a task still sleeping would hold the test here
  // until its timer fires.
  void TearDown() override {
    pool.join();
    blocking.join();
  }
};

TEST_F(Runtime, StoppedTaskEndsAtItsNextWaitWithoutItsEndSteps) {
  std::atomic<int> steps{0};
  std::atomic<bool> end_step{false};
  Task t = Task::spawn(ex(), [&]() -> awaitable<void> {
    ++steps;
    co_await sleep_for(10s);
    end_step = true;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(t.is_finished());
  t.stop();
  // The aborted sleep throws out of the body, and finish() turns that failure into Stopped because
  // stop_requested is set.
  EXPECT_EQ(run(t.join()), Ending::Stopped);
  EXPECT_TRUE(t.is_finished());
  EXPECT_EQ(steps.load(), 1);
  EXPECT_FALSE(end_step.load());
}

TEST_F(Runtime, FinishedTaskReportsCompletedAndStopIsHarmless) {
  Task t = Task::spawn(ex(), []() -> awaitable<void> { co_return; });
  EXPECT_EQ(run(t.join()), Ending::Completed);
  // stop() returns early once the ending is no longer Running, so a late call cannot turn
  // Completed into Stopped.
  t.stop();
  EXPECT_EQ(t.ending(), Ending::Completed);
  Task failing = Task::spawn(ex(), []() -> awaitable<void> {
    throw std::runtime_error("x");
    // Never reached, but it makes the lambda a coroutine, so the throw travels through its
    // awaitable. With no stop requested, the ending stays Failed.
    co_return;
  });
  EXPECT_EQ(run(failing.join()), Ending::Failed);
}

TEST_F(Runtime, StopReachesAWaitInsideATimeLimitAndALock) {
  AsyncMutex m;
  // The test holds the lock itself, so the task below has to queue for it. The temporary lambda
  // lives until run() returns, which keeps its captures valid for the coroutine.
  auto held = run([&]() -> awaitable<AsyncMutex::Guard> { co_return co_await m.lock(); }());
  std::atomic<bool> after{false};
  Task t = Task::spawn(ex(), [&]() -> awaitable<void> {
    auto r = co_await with_limit(
        [&]() -> awaitable<int> {
          auto g = co_await m.lock();
          co_return 1;
        }(),
        10s);
    // Runs only if with_limit returns normally. A stop has to leave it as an exception, not as the
    // nullopt of a passed limit.
    after = true;
    (void)r;
  });
  std::this_thread::sleep_for(20ms);
  t.stop();
  EXPECT_EQ(run(t.join()), Ending::Stopped);
  EXPECT_FALSE(after.load());
  held.unlock();
  // The cancelled waiter left the queue: the mutex is free again.
  EXPECT_TRUE(m.try_lock().owns());
}

TEST_F(Runtime, TimeLimitAnswersNulloptAndCancelsTheOperation) {
  std::atomic<bool> finished{false};
  // The 30 ms limit ends first, so the variant holds index 1 and nullopt comes back. The 10 s
  // sleep is cancelled before it can set the flag.
  auto r = run(with_limit(
      [&]() -> awaitable<int> {
        co_await sleep_for(10s);
        finished = true;
        co_return 1;
      }(),
      30ms));
  EXPECT_FALSE(r.has_value());
  EXPECT_FALSE(finished.load());
  auto fast = run(with_limit([]() -> awaitable<int> { co_return 7; }(), 1s));
  EXPECT_EQ(fast, 7);
}

TEST_F(Runtime, MutexSerialisesHoldersAcrossWaitsInArrivalOrder) {
  AsyncMutex m;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<int> overlap{0};
  auto first = run([&]() -> awaitable<AsyncMutex::Guard> { co_return co_await m.lock(); }());
  std::vector<Task> tasks;
  for (int i = 0; i < 5; ++i) {
    // i is captured by value because the loop changes it while earlier tasks are still waiting.
    tasks.push_back(Task::spawn(ex(), [&, i]() -> awaitable<void> {
      auto g = co_await m.lock();
      if (++inside > 1) ++overlap;
      // The vector has no lock of its own; holding the async mutex is what keeps these pushes
      // apart.
      order.push_back(i);
      co_await sleep_for(2ms);
      --inside;
    }));
    std::this_thread::sleep_for(5ms);  // queue them in a known order
  }
  first.unlock();
  for (auto& t : tasks) EXPECT_EQ(run(t.join()), Ending::Completed);
  EXPECT_EQ(overlap.load(), 0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Runtime, WatchWakesEveryReaderOnEveryWriteAlsoOfTheSameValue) {
  Watch<bool> w(false);
  auto writer = w.writer();
  auto r1 = w.reader();
  auto r2 = w.reader();
  EXPECT_FALSE(r1.read_and_mark());
  std::atomic<int> woken{0};
  // The reader is taken by value, so each task waits on its own copy with its own seen mark, and
  // r1 and r2 stay as they were.
  auto waiter = [&](Watch<bool>::Reader r) -> awaitable<void> {
    co_await r.changed();
    ++woken;
  };
  Task a = Task::spawn(ex(), [&]() { return waiter(r1); });
  Task b = Task::spawn(ex(), [&]() { return waiter(r2); });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(woken.load(), 0);
  writer.send(false);  // same value: still a change
  run(a.join());
  run(b.join());
  EXPECT_EQ(woken.load(), 2);
  // A write before the wait is not missed.
  auto r3 = w.reader();
  // r3 was created at version 1 and this write makes it 2, so changed() returns at once and moves
  // the mark to 2.
  writer.send(true);
  EXPECT_TRUE(r3.has_changed());
  run([&]() -> awaitable<void> { co_await r3.changed(); }());
  EXPECT_FALSE(r3.has_changed());
  EXPECT_TRUE(r3.current());
}

TEST_F(Runtime, BoundedQueueSendWaitsForRoomAndFailsOnceTheReceiverIsGone) {
  auto [tx, rx] = Queue<int>::bounded(1);
  EXPECT_TRUE(run(tx.send(1)));
  std::atomic<bool> second_done{false};
  // The task gets its own copy of the sender.
  Task t = Task::spawn(ex(), [&, tx = tx]() mutable -> awaitable<void> {
    co_await tx.send(2);
    second_done = true;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(second_done.load());  // no room yet
  // Taking 1 frees the only slot, which lets the waiting send of 2 finish.
  EXPECT_EQ(run(rx.receive()), 1);
  run(t.join());
  EXPECT_TRUE(second_done.load());
  EXPECT_EQ(run(rx.receive()), 2);

  // A waiting send fails when the receiver goes away.
  EXPECT_TRUE(run(tx.send(3)));
  // Starts at -1 so that a refused send, stored as 0, differs from a send that never returned.
  std::atomic<int> result{-1};
  Task w = Task::spawn(ex(), [&, tx = tx]() mutable -> awaitable<void> { result = co_await tx.send(4); });
  std::this_thread::sleep_for(20ms);
  { auto gone = std::move(rx); }
  run(w.join());
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(run(tx.send(5)));
}

TEST_F(Runtime, UnboundedQueueDeliversWhatIsQueuedBeforeItEnds) {
  auto [tx, rx] = Queue<std::string>::unbounded();
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(tx.try_send(std::to_string(i)), Queue<std::string>::Sender::Push::Ok);
  // Drops the only sender; after the 1000 queued items the next receive gives nullopt and the loop
  // stops.
  tx.reset();
  int n = 0;
  while (auto v = run(rx.receive())) EXPECT_EQ(*v, std::to_string(n++));
  EXPECT_EQ(n, 1000);
}

TEST_F(Runtime, ClosedQueueRefusesPushesButReceiverSeesTheEndWhenSendersGo) {
  auto [tx, rx] = Queue<int>::unbounded();
  rx.close();
  EXPECT_EQ(tx.try_send(1), Queue<int>::Sender::Push::Closed);
  EXPECT_TRUE(tx.is_closed());
  // A receive waiting for an item ends when the last sender goes.
  Task t = Task::spawn(ex(), [&]() -> awaitable<void> {
    auto v = co_await rx.receive();
    EXPECT_FALSE(v.has_value());
  });
  std::this_thread::sleep_for(20ms);
  // Closing refused the push but did not end the receive, because a sender still exists.
  EXPECT_FALSE(t.is_finished());
  tx.reset();
  EXPECT_EQ(run(t.join()), Ending::Completed);
}

TEST_F(Runtime, ManyProducersLoseNothingAndKeepEachProducersOrder) {
  auto [tx, rx] = Queue<std::pair<int, int>>::bounded(1);
  std::vector<Task> producers;
  for (int p = 0; p < 4; ++p)
    producers.push_back(Task::spawn(ex(), [p, tx = tx]() mutable -> awaitable<void> {
      for (int i = 0; i < 500; ++i) co_await tx.send({p, i});
    }));
  // Drops the test's own sender, so only the producers' copies keep the queue open and the loop
  // below ends when the last of them finishes.
  tx.reset();
  std::vector<int> next(4, 0);
  int total = 0;
  while (auto v = run(rx.receive())) {
    // Items of different producers may mix, so each producer has its own counter: the third item
    // of producer 2 must be {2, 2}.
    EXPECT_EQ(v->second, next[v->first]++);
    ++total;
  }
  EXPECT_EQ(total, 2000);
}

TEST_F(Runtime, OneshotCarriesOneValueOrItsSendersEnd) {
  auto [tx, rx] = oneshot<int>();
  EXPECT_TRUE(run(tx.send(42)));
  tx.reset();
  EXPECT_EQ(run(rx.receive()), 42);
  EXPECT_EQ(run(rx.receive()), std::nullopt);
}

TEST_F(Runtime, BlockingCallsRunOffTheWorkersAndReturnTheirOutcome) {
  auto caller = std::make_shared<std::thread::id>();
  auto out = run([&]() -> awaitable<Outcome<std::thread::id>> {
    co_return co_await run_blocking(blocking.get_executor(), [] { return std::this_thread::get_id(); });
  }());
  ASSERT_TRUE(out.ok());
  EXPECT_NE(*out.value, std::this_thread::get_id());
  auto failed = run([&]() -> awaitable<Outcome<bool>> {
    // The exception comes back inside the Outcome instead of being thrown out of run().
    co_return co_await run_blocking(blocking.get_executor(), [] { throw std::runtime_error("boom"); });
  }());
  EXPECT_FALSE(failed.ok());
}
