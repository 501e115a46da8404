// Notification -> page channel inside the native side: the simulated sensor's
// notifications through the plug-in (notification task, ordered callback on the
// blocking pool, subscription queue, forwarder) to a channel sink, side by side with a
// plain channel send of the same payload from a worker thread. Prints latency p50/p99
// at several rates and the highest rate kept in order without loss. Asserts nothing.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <spdlog/spdlog.h>

#include "platform/bluetooth/simulated.hpp"
#include "platform/runtime/block_on.hpp"
#include "plugins/gattway/lib.hpp"
#include "plugins/gattway/tests/fakes.hpp"

using namespace velmora;
using Clock = std::chrono::steady_clock;
using shell::json;

namespace {

// This pair has to agree in three places: the simulated service, the subscription and each notify
// call. Otherwise nothing reaches the sink.
const auto kService = *ble::Uuid::parse("0000ec00-0000-1000-8000-00805f9b34fb");
const auto kEcg = *ble::Uuid::parse("0000ec09-0000-1000-8000-00805f9b34fb");

using App = gattway::testing::FakeApp;

// Receives values carrying their sequence number in bytes 2..5 and records latency.
struct Sink {
  // Guards everything here except the atomic count, because pace writes send times while take runs
  // on another thread.
  std::mutex m;
  // Indexed by sequence number. pace sizes it before the first send, since take indexes it without
  // a bounds check.
  std::vector<Clock::time_point> sent;
  std::vector<double> latency_us;
  std::uint32_t expected = 0;
  bool in_order = true;
  std::atomic<std::uint32_t> count{0};

  // The clock is read before decoding and locking, so waiting for the mutex does not add to this
  // value's latency. Bytes 0, 0, 1, 2 decode big-endian to 1 * 256 + 2 = 258.
  bool take(const json& v) {
    const auto now = Clock::now();
    std::uint32_t n = (v[2].get<std::uint32_t>() << 24) | (v[3].get<std::uint32_t>() << 16) |
                      (v[4].get<std::uint32_t>() << 8) | v[5].get<std::uint32_t>();
    std::lock_guard lock(m);
    // Order is judged against the last arrival, and a break sticks. For 0, 1, 3 the sink expects
    // 2, clears in_order on seeing 3, then expects 4.
    if (n != expected) in_order = false;
    expected = n + 1;
    latency_us.push_back(std::chrono::duration<double, std::micro>(now - sent[n]).count());
    // Counted only after the latency is stored, so a full count means every latency is in the
    // vector.
    ++count;
    return true;
  }
};

ble::Bytes packet(std::uint32_t n) {
  // The 0xA3 layout of one sample, with a 32-bit counter in place of seq + sample.
  ble::Bytes b{0xA3,
               8,
               static_cast<std::uint8_t>(n >> 24),
               static_cast<std::uint8_t>(n >> 16),
               static_cast<std::uint8_t>(n >> 8),
               static_cast<std::uint8_t>(n),
               0,
               0};
  int sum = 0;
  // Sums all but the last byte, which takes the low eight bits of the total. For n = 258 that is
  // 0xA3 + 8 + 1 + 2 = 174, stored as 0xAE.
  for (std::size_t i = 0; i + 1 < b.size(); ++i) sum += b[i];
  b.back() = static_cast<std::uint8_t>(sum);
  return b;
}

// Latencies are in microseconds and achieved is in values per second. complete needs both full
// count and unbroken order.
struct Figures {
  double p50 = 0, p99 = 0, achieved = 0;
  bool complete = false;
};

// Works on its own copy, so sorting leaves the caller's arrival order alone. The rank is
// truncated: 500 values at q = 0.99 give 0.99 * 499 = 494.01, so index 494.
double pct(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1)))];
}

// Paces `count` sends at `rate` per second; `send(n)` does one.
template <class Send>
Figures pace(Sink& sink, std::uint32_t count, double rate, Send send) {
  {
    std::lock_guard lock(sink.m);
    sink.sent.assign(count, Clock::time_point{});
  }
  const auto start = Clock::now();
  for (std::uint32_t n = 0; n < count; ++n) {
    // Due times count from the common start, not from the previous send, so a late send does not
    // shift those after it. At 2500 per second, send 5 is due after 2 ms.
    const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / rate));
    while (Clock::now() < due) {
      // Sleeps only while more than 200 microseconds remain and spins for the rest, because a
      // sleep may overrun.
      if (due - Clock::now() > std::chrono::microseconds(200))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    {
      // The time must be stored before send, or a fast receiver could read an unset entry. The
      // lock is released first so that the receiver can take it.
      std::lock_guard lock(sink.m);
      sink.sent[n] = Clock::now();
    }
    send(n);
  }
  // Bounds the wait, so a lost value ends in an incomplete result after ten seconds rather than a
  // hang.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (sink.count.load() < count && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Covers sending and draining, so a backlog left after the last send lowers the achieved rate.
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  std::lock_guard lock(sink.m);
  Figures f;
  f.p50 = pct(sink.latency_us, 0.5);
  f.p99 = pct(sink.latency_us, 0.99);
  f.achieved = sink.count.load() / secs;
  f.complete = sink.count.load() == count && sink.in_order;
  return f;
}

// Brings up a connected handler on a simulated sensor. manager must stay declared before slot,
// which is initialised from it, and app comes first so that it is destroyed last.
struct Rig {
  App app;
  std::shared_ptr<ble::sim::SimManager> manager = std::make_shared<ble::sim::SimManager>();
  std::shared_ptr<ble::sim::SimPeripheral> sensor;
  gattway::HandlerSlot slot{manager};
  std::shared_ptr<gattway::Handler> handler;

  Rig() {
    auto adapter = manager->add_adapter();
    ble::sim::DeviceScript s;
    s.id = "C0:11:22:33:44:55";
    s.services = {ble::Service{kService, true, {{kEcg, kService, ble::property::kNotify, {}}}}};
    sensor = adapter->add_device(s);
    (void)runtime::block_on(app.workers(), slot.init_on_demand(app.workers(), app.blocking()));
    handler = slot.get().value();
    (void)runtime::block_on(app.workers(), handler->discover(std::nullopt, 400, {}, false));
    // This pause is part of the set-up: pace starts its clock only after the rig is built.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    gattway::OnDisconnectHandler hook;
    auto c = runtime::block_on(app.workers(), handler->connect(s.id, hook, false));
    if (!c) std::fprintf(stderr, "connect failed: %s\n", c.error().display().c_str());
  }
};

// Through the plug-in: notify -> ... -> forwarder -> channel.
Figures through_plugin(std::uint32_t count, double rate) {
  Rig rig;
  Sink sink;
  // The handler is a parameter rather than a capture, so the coroutine frame keeps its own
  // reference while suspended.
  auto subscribe = [](std::shared_ptr<gattway::Handler> h) -> asio::awaitable<std::optional<gattway::BytesReceiver>> {
    auto r = co_await h->subscribe_channel(kEcg, kService);
    if (!r) co_return std::nullopt;
    co_return std::move(r).value();
  };
  auto rx = runtime::block_on(rig.app.workers(), subscribe(rig.handler));
  // The receiver and the sink pointer move into the parameters of an inner coroutine, which live
  // in its frame. Captures would live in the lambda object and depend on its lifetime. The loop
  // ends when receive yields an empty result.
  auto forward = [rx = std::move(*rx), &sink]() mutable -> asio::awaitable<void> {
    return [](gattway::BytesReceiver r, Sink* s) -> asio::awaitable<void> {
      while (auto b = co_await r.receive()) s->take(json(*b));
    }(std::move(rx), &sink);
  };
  runtime::Task::spawn(rig.app.workers(), std::move(forward));
  return pace(sink, count, rate, [&](std::uint32_t n) { rig.sensor->notify(kService, kEcg, packet(n)); });
}

// A plain channel send of the same payload, handed to a worker thread.
Figures plain_send(std::uint32_t count, double rate) {
  // One thread keeps the posted tasks in sending order; with more, in_order could fail.
  asio::thread_pool pool(1);
  Sink sink;
  auto f =
      pace(sink, count, rate, [&](std::uint32_t n) { asio::post(pool, [&sink, n] { sink.take(json(packet(n))); }); });
  // Waits for tasks still queued, because they refer to sink, which is destroyed before the pool.
  pool.join();
  return f;
}

}  // namespace

int main() {
  spdlog::set_level(spdlog::level::warn);
  std::printf("notification -> channel (native side), payload 8 bytes; latency in microseconds\n");
  std::printf("%-10s %12s %12s %12s %12s %12s %12s\n", "rate/s", "plugin p50", "plugin p99", "plain p50", "plain p99",
              "p99 ratio", "complete");
  for (double rate : {250.0, 2500.0, 10000.0, 25000.0}) {
    // Two seconds of traffic per rate: 500 values at 250/s, up to 50000 at 25000/s, where the cap
    // is just reached.
    const auto count = static_cast<std::uint32_t>(std::min(rate * 2, 50000.0));
    auto a = through_plugin(count, rate);
    auto b = plain_send(count, rate);
    std::printf("%-10.0f %12.1f %12.1f %12.1f %12.1f %12.1f %12s\n", rate, a.p50, a.p99, b.p50, b.p99,
                b.p99 > 0 ? a.p99 / b.p99 : 0.0, a.complete ? "yes" : "NO");
  }
  // Highest sustained rate: double until delivery falls behind or loses order.
  double best = 0;
  // Tries 5000, 10000 and so on up to 320000. Runs last about one second up to 80000/s and are
  // shorter above that, as the count stops at 100000.
  for (double rate = 5000; rate <= 400000; rate *= 2) {
    auto a = through_plugin(static_cast<std::uint32_t>(std::min(rate, 100000.0)), rate);
    // Five percent below the requested rate is still accepted. best keeps the last rate that
    // passed, or 0 if the first one failed.
    if (!a.complete || a.achieved < 0.95 * rate) break;
    best = rate;
  }
  std::printf("highest sustained rate through the plug-in (in order, nothing lost): >= %.0f notifications/s\n", best);
  std::printf("sensor packet rate 250/s; ten times = 2500/s\n");
  return 0;
}
