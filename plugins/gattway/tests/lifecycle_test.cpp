// Connection lifecycle over the simulated central: a disconnect during a connect attempt,
// failed attempts on the connection-state channel, and connects that overlap.
#include "plugins/gattway/tests/fixture.hpp"

using namespace velmora;
using namespace velmora::gattway;
using namespace velmora::gattway::testing;

namespace {

json ecg_args(const PageChannel& ch) { return {{"characteristic", kEcg.str()}, {"onData", ch.ref()}}; }

sim::DeviceScript slow_script(const std::string& id, std::chrono::milliseconds connect,
                              std::chrono::milliseconds discover = 1ms) {
  auto s = sensor_script(id, "Slow");
  s.connect_latency = connect;
  s.discover_latency = discover;
  return s;
}

const std::string kNowhere = "AA:AA:AA:AA:AA:AA";

}  // namespace

class Lifecycle : public WithSensor {};

TEST_F(Lifecycle, DisconnectDuringAConnectAttemptAnswersNoDeviceAndLeavesTheAttemptAlone) {
  auto slow = adapter->add_device(slow_script(kOther, 800ms));
  discover(kOther);
  auto& conn = page.channel();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto& disc = page.channel();
  auto pending = start("connect", {{"address", kOther}, {"onDisconnect", disc.ref()}, {"allowIbeacons", false}});
  // The library's connect is under way for the next 800 ms.
  ASSERT_TRUE(wait_until([&] { return slow->connect_calls() == 1; }));
  EXPECT_EQ(call("disconnect").error, "No device connected");

  auto a = pending.wait();
  ASSERT_TRUE(a && a->ok) << (a ? a->error : "<no answer>");
  EXPECT_EQ(slow->connect_calls(), 1);  // the first attempt succeeded
  EXPECT_EQ(slow->disconnect_calls(), 0);
  EXPECT_TRUE(handler()->is_connected());
  EXPECT_EQ(run(handler()->current_device_id()), kOther);
  ASSERT_TRUE(conn.wait_count(2));
  EXPECT_EQ(conn.values(), (std::vector<json>{false, true}));
  EXPECT_EQ(disc.size(), 0u);

  // The connection is whole: a disconnect now ends it as usual.
  ASSERT_TRUE(call("disconnect").ok);
  EXPECT_EQ(disc.values(), (std::vector<json>{nullptr}));
  ASSERT_TRUE(conn.wait_count(3));
  EXPECT_EQ(conn.values(), (std::vector<json>{false, true, false}));
}

// Shortened limits: a connect attempt ends after 300 ms, retries 50 ms apart.
class FailedAttempts : public WithSensor {
 protected:
  FailedAttempts() : WithSensor(Timing{200ms, 50ms, 300ms, 1000}) {}
};

TEST_F(FailedAttempts, ACancelledAttemptSendsNoConnectionUpdate) {
  // Each attempt's link comes up without its event, is abandoned at the limit and
  // disconnected; that disconnect's event names the device being connected.
  discover();
  for (const std::string command : {"connect", "list_services"}) {
    SCOPED_TRACE(command);
    auto& conn = page.channel();
    ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
    auto& disc = page.channel();
    const json args = command == "connect"
                          ? json{{"address", kSensor}, {"onDisconnect", disc.ref()}, {"allowIbeacons", false}}
                          : json{{"address", kSensor}};
    sensor->set_faults({.lose_connect_event = true});
    const int cancelled = sensor->disconnect_calls();
    EXPECT_EQ(call(command, args).error, "Timeout during execution of Connect");
    EXPECT_GT(sensor->disconnect_calls(), cancelled);
    EXPECT_FALSE(handler()->is_connected());
    EXPECT_EQ(run(handler()->current_device_id()), std::nullopt);

    // Every event of the failed attempts is handled before the next connect's own, so
    // a false sent for them would come before this true.
    sensor->set_faults({});
    ASSERT_TRUE(connect(kSensor, disc).ok);
    ASSERT_TRUE(conn.wait_count(2));
    EXPECT_EQ(conn.values(), (std::vector<json>{false, true}));
    EXPECT_EQ(disc.size(), 0u);  // nor did a failed attempt run a hook
    ASSERT_TRUE(call("disconnect").ok);
    ASSERT_TRUE(disc.wait_count(1));
    ASSERT_TRUE(conn.wait_count(3));
    EXPECT_EQ(conn.values(), (std::vector<json>{false, true, false}));
    conn.close();
    disc.close();
  }
}

// Retries 50 ms apart, the ordinary 5 s limit.
class Overlapping : public WithSensor {
 protected:
  Overlapping() : WithSensor(Timing{200ms, 50ms, 5000ms, 1000}) {}

  // What the page can check after overlapping calls: whichever device the Handler ended
  // with, its notifications reach a new subscription through the notification task.
  void expect_current_device_is_served(const std::map<std::string, std::shared_ptr<sim::SimPeripheral>>& devices) {
    auto current = run(handler()->current_device_id());
    if (!current || !handler()->is_connected()) return;
    auto device = devices.at(*current);
    ASSERT_TRUE(device->link_up());
    auto& data = page.channel();
    auto sub = call("subscribe", ecg_args(data));
    ASSERT_TRUE(sub.ok) << sub.error;
    ASSERT_TRUE(device->notify(kEcgService, kEcg, {7}));
    EXPECT_TRUE(data.wait_count(1, 5s)) << "no notification from " << *current;
    data.close();
  }

  // Back to idle with every link down.
  void reset(const std::map<std::string, std::shared_ptr<sim::SimPeripheral>>& devices) {
    (void)call("disconnect");
    for (const auto& [id, d] : devices) {
      d->set_faults({});
      if (d->link_up()) d->drop_link();
    }
    ASSERT_TRUE(
        wait_until([&] { return !handler()->is_connected() && !run(handler()->current_device_id()).has_value(); }));
  }
};

TEST_F(Overlapping, AConnectFailingThreeTimesCannotClearTheDeviceAnotherConnectIsSettingUp) {
  // The failing connect's third failure comes while the other connect discovers its
  // device's services, and queues for the connected device behind that discovery.
  auto slow = adapter->add_device(slow_script(kOther, 20ms, 400ms));
  discover(kOther);
  auto& scanning = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", scanning.ref()}}).ok);
  ASSERT_TRUE(scanning.wait_count(1));
  auto& conn = page.channel();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);

  auto& lost = page.channel();
  auto failing = start("connect", {{"address", kNowhere}, {"onDisconnect", lost.ref()}, {"allowIbeacons", false}});
  // Its stop_scan has announced false: it is past the point where it ends another device.
  ASSERT_TRUE(scanning.wait_count(2));
  auto& disc = page.channel();
  auto a = connect(kOther, disc);
  ASSERT_TRUE(a.ok) << a.error;
  auto f = failing.wait();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->error, "There is no peripheral with id: " + kNowhere);

  EXPECT_TRUE(handler()->is_connected());
  EXPECT_EQ(run(handler()->current_device_id()), kOther);
  EXPECT_GT(run(handler()->cached_characteristics()), 0u);
  ASSERT_TRUE(conn.wait_count(2));
  EXPECT_EQ(conn.values().back(), true);
  expect_current_device_is_served({{kOther, slow}});
  EXPECT_EQ(lost.size(), 0u);
}

TEST_F(Overlapping, ConnectsToTwoDevicesAtOnceLeaveTheCurrentDeviceServed) {
  auto other = adapter->add_device(slow_script(kOther, 15ms, 5ms));
  discover(kOther);
  const std::map<std::string, std::shared_ptr<sim::SimPeripheral>> devices = {{kSensor, sensor}, {kOther, other}};
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    auto& d1 = page.channel();
    auto& d2 = page.channel();
    auto first = start(
        "connect", {{"address", round % 2 ? kSensor : kOther}, {"onDisconnect", d1.ref()}, {"allowIbeacons", false}});
    auto second = start(
        "connect", {{"address", round % 2 ? kOther : kSensor}, {"onDisconnect", d2.ref()}, {"allowIbeacons", false}});
    auto a = first.wait();
    auto b = second.wait();
    ASSERT_TRUE(a && b);
    for (const auto* x : {&*a, &*b}) {
      if (!x->ok) {
        EXPECT_TRUE(x->error == "No device connected" || x->error == "Unknown error during connect") << x->error;
      }
    }
    expect_current_device_is_served(devices);
    reset(devices);
  }
}

TEST_F(Overlapping, AConnectRacingAFailingListServicesLeavesTheCurrentDeviceServed) {
  auto refusing = adapter->add_device(slow_script(kOther, 10ms));
  discover(kOther);
  const std::map<std::string, std::shared_ptr<sim::SimPeripheral>> devices = {{kSensor, sensor}, {kOther, refusing}};
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    refusing->set_faults({.connect_error = "org.bluez.Error.Failed: le-connection-abort-by-local"});
    auto& disc = page.channel();
    auto listing = start("list_services", {{"address", kOther}});
    auto connecting = start("connect", {{"address", kSensor}, {"onDisconnect", disc.ref()}, {"allowIbeacons", false}});
    auto l = listing.wait();
    auto c = connecting.wait();
    ASSERT_TRUE(l && c);
    EXPECT_FALSE(l->ok);
    if (!c->ok) {
      EXPECT_TRUE(c->error == "No device connected" || c->error == "Unknown error during connect") << c->error;
    }
    expect_current_device_is_served(devices);
    reset(devices);
  }
}
