/*
 * Exercises ChannelHub and its channels with a fake page. Sends hand work to a queue, run_main()
 * works it off as the main thread would, and the delivery scripts are decoded back into values.
 * The tests cover order and numbering per channel, and how sends fail once the page has reloaded
 * or the view has closed.
 */
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/webview/channel_hub.hpp"

using namespace velmora::shell;

namespace {

// Stands in for the main thread: posted work waits until run_main() and the page's
// deliveries are decoded back into (channel, seq, value).
struct Page {
  // Guards the queue, which sending threads fill. The delivered list has no lock, so tests read it
  // only after the threads have joined.
  std::mutex m;
  std::deque<std::function<void()>> posted;
  std::vector<std::tuple<std::uint32_t, std::uint64_t, json>> delivered;
  // Declared last, so it is destroyed first, while the queue and list its two functions use still
  // exist.
  ChannelHub hub{[this](std::function<void()> fn) {
                   std::lock_guard lock(m);
                   posted.push_back(std::move(fn));
                 },
                 [this](const std::string& script) { decode(script); }};

  // Returns once the queue is empty. The lock is released before the work runs, because work that
  // posts more would otherwise lock the same mutex twice and hang.
  void run_main() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(m);
        if (posted.empty()) return;
        fn = std::move(posted.front());
        posted.pop_front();
      }
      fn();
    }
  }
  void decode(const std::string& script) {
    // One script may hold several deliveries, hence the loop. The value match ends at the first
    // ");", so a test value must not contain that text.
    static const std::regex call(R"(window\.__velmoraIpc&&window\.__velmoraIpc\.deliver\((\d+),(\d+),(.*?)\);)");
    for (std::sregex_iterator it(script.begin(), script.end(), call), end; it != end; ++it)
      delivered.emplace_back(std::stoul((*it)[1]), std::stoull((*it)[2]), json::parse((*it)[3].str()));
  }
};

}  // namespace

TEST(Channels, ValuesFromTwoThreadsArriveInOrderPerChannel) {
  Page page;
  auto gen = page.hub.generation();
  Channel a = page.hub.open(gen, 1), b = page.hub.open(gen, 2);
  constexpr int kCount = 10000;
  std::thread ta([&] {
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(a.send(i));
  });
  std::thread tb([&] {
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(b.send(json{{"n", i}}));
  });
  std::atomic<bool> done{false};
  std::thread main([&] {
    while (!done) page.run_main();
    // Picks up work posted between the last pass of the loop and the moment done was set.
    page.run_main();
  });
  ta.join();
  tb.join();
  done = true;
  main.join();

  // The two channels may interleave freely, so each has its own counter. The sent values count up
  // from 0 too, which lets one counter check both number and value.
  std::uint64_t next_a = 0, next_b = 0;
  for (auto& [id, seq, value] : page.delivered) {
    if (id == 1) {
      EXPECT_EQ(seq, next_a);
      EXPECT_EQ(value, static_cast<int>(next_a));
      ++next_a;
    } else {
      EXPECT_EQ(seq, next_b);
      EXPECT_EQ(value["n"], static_cast<int>(next_b));
      ++next_b;
    }
  }
  EXPECT_EQ(next_a, static_cast<std::uint64_t>(kCount));
  EXPECT_EQ(next_b, static_cast<std::uint64_t>(kCount));
}

TEST(Channels, SendsFailOnceThePageHasMovedOn) {
  Page page;
  Channel old = page.hub.open(page.hub.generation(), 1);
  EXPECT_TRUE(old.send("before"));
  page.hub.next_generation();  // reload committed; the value not yet handed over is dropped
  EXPECT_FALSE(old.send("after"));
  Channel fresh = page.hub.open(page.hub.generation(), 1);
  EXPECT_TRUE(fresh.send("new page"));
  page.run_main();
  ASSERT_EQ(page.delivered.size(), 1u);
  EXPECT_EQ(std::get<2>(page.delivered[0]), "new page");
  // Numbering starts at 0 again in the new generation, although the page reuses channel id 1.
  EXPECT_EQ(std::get<1>(page.delivered[0]), 0u);
}

TEST(Channels, TwoOpeningsOfOnePageChannelShareTheNumbering) {
  Page page;
  auto gen = page.hub.generation();
  // The count belongs to the page's channel, not to the Channel object, so a, b and c get 0, 1 and
  // 2 across both openings.
  Channel first = page.hub.open(gen, 5), again = page.hub.open(gen, 5);
  EXPECT_TRUE(first.send("a"));
  EXPECT_TRUE(again.send("b"));
  EXPECT_TRUE(first.send("c"));
  page.run_main();
  ASSERT_EQ(page.delivered.size(), 3u);
  for (std::uint64_t i = 0; i < 3; ++i) EXPECT_EQ(std::get<1>(page.delivered[i]), i);
}

TEST(Channels, ACallFromAnOlderGenerationOpensADeadChannel) {
  Page page;
  auto gen = page.hub.generation();
  page.hub.next_generation();
  // The generation was read before the reload, so the channel is dead from the start and its first
  // send fails.
  EXPECT_FALSE(page.hub.open(gen, 3).send(1));
}

TEST(Channels, SendsFailAfterTheViewIsGone) {
  std::optional<Channel> channel;
  {
    Page page;
    channel = page.hub.open(page.hub.generation(), 1);
    page.hub.close();
    EXPECT_FALSE(channel->send(1));
  }
  // The hub has been destroyed by now, so a channel must be able to refuse a send without it.
  EXPECT_FALSE(channel->send(2));
}

TEST(Channels, DeliveryScriptEscapesValues) {
  // The byte 0xff is not valid UTF-8 and becomes the replacement character, ef bf bd. The quote is
  // escaped, while "</script>" passes unchanged.
  EXPECT_EQ(ChannelHub::delivery_script(4, 2, json("a\"b</script>\xff")),
            "window.__velmoraIpc&&window.__velmoraIpc.deliver(4,2,\"a\\\"b</script>\xef\xbf\xbd\");");
}
