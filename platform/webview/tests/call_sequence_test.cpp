/*
 * Checks that CallSequence dispatches calls in the order they came in, even when some are parsed
 * later than others. A call that is already parsed enters with ready(); awaiting() reserves a
 * place and returns a ticket, which complete() fills. Whatever stands behind an open place waits
 * for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/webview/call_sequence.hpp"

using namespace velmora::shell;

namespace {

struct Fixture {
  CallSequence calls;
  std::vector<std::string> dispatched;

  // The returned function writes to this fixture, so the fixture must still exist when a waiting
  // call is dispatched.
  CallSequence::Dispatch record() {
    return [this](CallSequence::Parsed parsed) {
      dispatched.push_back(parsed ? parsed->command : "error: " + parsed.error());
    };
  }
  static CallSequence::Parsed call(std::string command) { return IpcRequest{std::move(command)}; }
};

}  // namespace

TEST(CallSequence, DispatchesAtOnceWhenNothingWaits) {
  Fixture f;
  f.calls.ready(Fixture::call("a"), f.record());
  // A failed parse takes its turn like any other call, and its error text is what gets dispatched.
  f.calls.ready(velmora::fail("invalid IPC message: not JSON"), f.record());
  EXPECT_EQ(f.dispatched, (std::vector<std::string>{"a", "error: invalid IPC message: not JSON"}));
  EXPECT_EQ(f.calls.waiting(), 0u);
}

TEST(CallSequence, LaterCallsWaitForAnEarlierParse) {
  Fixture f;
  auto big = f.calls.awaiting(f.record());
  f.calls.ready(Fixture::call("small"), f.record());
  auto second_big = f.calls.awaiting(f.record());
  f.calls.ready(Fixture::call("last"), f.record());
  EXPECT_TRUE(f.dispatched.empty());

  // The second parse ends first: nothing may overtake the first.
  f.calls.complete(second_big, Fixture::call("big 2"));
  EXPECT_TRUE(f.dispatched.empty());
  f.calls.complete(big, Fixture::call("big 1"));
  // Filling the first place frees all four at once, since "small" and "last" were ready and "big
  // 2" was already filled.
  EXPECT_EQ(f.dispatched, (std::vector<std::string>{"big 1", "small", "big 2", "last"}));
  EXPECT_EQ(f.calls.waiting(), 0u);

  // A ticket already done, or unknown, changes nothing.
  f.calls.complete(big, Fixture::call("again"));
  f.calls.complete(big + 100, Fixture::call("unknown"));
  f.calls.ready(Fixture::call("after"), f.record());
  EXPECT_EQ(f.dispatched.back(), "after");
  // Four earlier dispatches and "after" make five, so the two stray tickets added nothing.
  EXPECT_EQ(f.dispatched.size(), 5u);
}

TEST(CallSequence, ACallAddedWhileDispatchingRunsAfterThoseAlreadyWaiting) {
  Fixture f;
  // This callback enters the sequence again while it is dispatching. "second" is already queued,
  // so the new call goes behind it.
  auto first = f.calls.awaiting([&](CallSequence::Parsed) {
    f.dispatched.push_back("first");
    f.calls.ready(Fixture::call("from first"), f.record());
  });
  f.calls.ready(Fixture::call("second"), f.record());
  f.calls.complete(first, Fixture::call("first"));
  EXPECT_EQ(f.dispatched, (std::vector<std::string>{"first", "second", "from first"}));
}
