// The plug-in over the real BlueZ backend, against the BlueZ stand-in on a private bus.
#include "platform/bluetooth/bluez/manager.hpp"
#include "plugins/gattway/tests/fixture.hpp"
#include "plugins/gattway/tests/mock_bluez.hpp"

using namespace velmora;
using namespace velmora::gattway;
using namespace velmora::gattway::testing;

namespace {

std::string sensor_params(bool acquire, bool powered = true) {
  return json{{"powered", powered},
              {"sensors", {{{"address", kSensor}, {"name", "Velmora ECG"}, {"acquire", acquire}}}}}
      .dump();
}

class OverBluez : public PluginTest {
 protected:
  // Hides PluginTest::start, which sends a command without waiting for it; tests that want that
  // one must qualify the name. The plug-in takes the slot by reference, so the slot has to stay
  // alive as long as commands run. No Handler exists yet when this returns.
  void start(const std::string& params, bool no_bluez = false) {
    mock = std::make_unique<MockBluez>(params, no_bluez);
    bluez_slot = std::make_unique<HandlerSlot>(std::make_shared<ble::bluez::Manager>());
    plugin = make_plugin(*bluez_slot);
  }
  // Passes the test's slot explicitly, since the default argument would initialise the
  // process-wide one. If nothing arrives within 15 s the result is a failed Answer with a readable
  // text, so a hang shows up as a failed expectation.
  Answer init_bluez() {
    PendingAnswer pending;
    init_bluetooth(app, pending.reply(), *bluez_slot);
    auto a = pending.wait(15s);
    return a ? *a : Answer{false, nullptr, "<no answer>"};
  }
  void TearDown() override { app.stop(); }

  // Subscribes to the ECG stream and checks `count` notifications: whole packets,
  // 0xA3 sequence numbers without a gap.
  void expect_stream(std::size_t count) {
    // A failed ASSERT in this helper leaves only the helper; the calling test carries on with its
    // next step.
    auto& data = page.channel();
    auto s =
        call("subscribe", {{"characteristic", kEcg.str()}, {"service", kEcgService.str()}, {"onData", data.ref()}});
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_TRUE(data.wait_count(count, 30s)) << data.size();
    int last = -1;
    std::size_t a3 = 0;
    for (const auto& packet : data.values()) {
      // The checks below read bytes 0 and 2 and the last one, so a shorter packet must stop here.
      ASSERT_GE(packet.size(), 5u);
      int sum = 0;
      for (std::size_t i = 0; i + 1 < packet.size(); ++i) sum += packet[i].get<int>();
      // The last byte is the sum of all the bytes before it, modulo 256. For 163, 10, 5, 100 the
      // sum is 278, so the packet must end in 22. A packet split or merged on the way would break
      // this.
      ASSERT_EQ(sum % 256, packet.back().get<int>());
      // Other packets get the checksum test only. They leave `last` alone, so the sequence is
      // compared between one 0xA3 packet and the next even with others in between.
      if (packet[0] != 0xA3) continue;
      ++a3;
      const int seq = packet[2];
      // -1 means no 0xA3 packet seen yet, so the stream may begin at any number. The modulo
      // handles the wrap: after 255 the next number must be 0.
      if (last >= 0) {
        ASSERT_EQ(seq, (last + 1) % 256) << "gap after " << last;
      }
      last = seq;
    }
    // Keeps the loop from passing with few or no 0xA3 packets to compare. With a count of 500 more
    // than 450 are needed, which is enough for the sequence number to wrap at least once.
    EXPECT_GT(a3, count * 9 / 10);
    ASSERT_TRUE(call("unsubscribe", {{"characteristic", kEcg.str()}}).ok);
  }

  std::unique_ptr<MockBluez> mock;
  std::unique_ptr<HandlerSlot> bluez_slot;
};

}  // namespace

TEST_F(OverBluez, WithoutBluezOnTheBusInitAnswersAClearTextAtOnce) {
  start("{}", true);
  auto started = std::chrono::steady_clock::now();
  auto a = init_bluez();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  // rfind with position 0 is a starts-with test; the rest of the text comes from the bus and is
  // left open.
  EXPECT_EQ(a.error.rfind("BlueZ error: org.freedesktop.DBus.Error.ServiceUnknown", 0), 0u) << a.error;
  auto& ch = page.channel();
  // The failed initialisation left the slot empty, so commands are refused before they reach any
  // adapter.
  EXPECT_EQ(call("scan", {{"timeout", 1000}, {"onDevices", ch.ref()}, {"allowIbeacons", false}}).error,
            "Handler not initialized");
}

TEST_F(OverBluez, WithoutAnAdapterInitAnswersNoAdapters) {
  start(R"({"adapter": false})");
  EXPECT_EQ(init_bluez().error, "no bluetooth adapters found");
  auto& ch = page.channel();
  EXPECT_EQ(call("scan", {{"timeout", 1000}, {"onDevices", ch.ref()}, {"allowIbeacons", false}}).error,
            "Handler not initialized");
}

TEST_F(OverBluez, APoweredOffAdapterRefusesTheScanWithBluezsText) {
  start(sensor_params(true, false));
  // Initialisation needs an adapter to be present, not powered; the refusal comes only with the
  // scan.
  ASSERT_TRUE(init_bluez().ok);
  EXPECT_EQ(call("get_adapter_state").value, "Off");
  auto& ch = page.channel();
  EXPECT_EQ(call("scan", {{"timeout", 1000}, {"onDevices", ch.ref()}, {"allowIbeacons", false}}).error,
            "BlueZ error: org.bluez.Error.NotReady: Resource Not Ready");
  mock->set_powered(true);
  // The state is asked of the adapter on each call, so the change shows without a second
  // initialisation.
  EXPECT_EQ(call("get_adapter_state").value, "On");
  // Stopping when nothing runs is not a failure.
  EXPECT_TRUE(call("stop_scan").ok);
}

TEST_F(OverBluez, ScanConnectReadListAndStreamThroughTheAcquiredSocket) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& devices = page.channel();
  ASSERT_TRUE(call("scan", {{"timeout", 600}, {"onDevices", devices.ref()}, {"allowIbeacons", false}}).ok);
  ASSERT_TRUE(devices.wait_count(1));
  auto list = devices.values()[0];
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["address"], kSensor);
  EXPECT_EQ(list[0]["name"], "Velmora ECG");
  EXPECT_EQ(list[0]["rssi"], -58);
  EXPECT_EQ(list[0]["txPowerLevel"], 4);
  EXPECT_EQ(list[0]["manufacturerData"]["89"], json({1, 2, 3}));
  EXPECT_EQ(list[0]["services"][0], kEcgService.str());

  auto& disc = page.channel();
  auto c = connect(kSensor, disc);
  ASSERT_TRUE(c.ok) << c.error;
  auto battery = call("recv", {{"characteristic", kBattery.str()}});
  EXPECT_EQ(battery.value, json({87})) << battery.error;
  auto services = call("list_services", {{"address", kSensor}});
  ASSERT_TRUE(services.ok) << services.error;
  ASSERT_EQ(services.value.size(), 2u);
  // Properties are the GATT bit mask: 16 is notify alone, 18 is read (2) plus notify (16).
  EXPECT_EQ(services.value[1]["characteristics"][0]["properties"], 16);
  EXPECT_EQ(services.value[1]["characteristics"][0]["descriptors"][0], "00002902-0000-1000-8000-00805f9b34fb");
  EXPECT_EQ(services.value[0]["characteristics"][0]["properties"], 18);
  expect_stream(500);
  auto w = call("send", {{"characteristic", kBattery.str()}, {"data", {42}}, {"writeType", "withResponse"}});
  EXPECT_TRUE(w.ok) << w.error;
  EXPECT_EQ(call("recv", {{"characteristic", kBattery.str()}}).value, json({42}));
  ASSERT_TRUE(call("disconnect").ok);
  // There is no wait here, so the null must have been delivered by the time the disconnect command
  // answers.
  EXPECT_EQ(disc.values(), (std::vector<json>{nullptr}));
}

TEST_F(OverBluez, WithoutAcquireNotifyTheStreamComesAsValueChanges) {
  start(sensor_params(false));
  ASSERT_TRUE(init_bluez().ok);
  auto& disc = page.channel();
  auto c = connect(kSensor, disc);  // no device known: discovery first
  ASSERT_TRUE(c.ok) << c.error;
  expect_stream(500);
  ASSERT_TRUE(call("disconnect").ok);
}

TEST_F(OverBluez, ALinkDroppedMidStreamGivesNullThenFalseAndANewConnectWorks) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& disc = page.channel();
  ASSERT_TRUE(connect(kSensor, disc).ok);
  auto& conn = page.channel();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto& data = page.channel();
  ASSERT_TRUE(call("subscribe", {{"characteristic", kEcg.str()}, {"onData", data.ref()}}).ok);
  // Makes sure packets are flowing before the link is cut.
  ASSERT_TRUE(data.wait_count(50));
  mock->drop_link(kSensor);
  ASSERT_TRUE(conn.wait_count(2));
  EXPECT_EQ(conn.values(), (std::vector<json>{true, false}));
  // Read without waiting once the false has arrived, which holds only if the null is sent before
  // it.
  EXPECT_EQ(disc.values(), (std::vector<json>{nullptr}));
  auto& again = page.channel();
  auto c = connect(kSensor, again);
  ASSERT_TRUE(c.ok) << c.error;
  ASSERT_TRUE(conn.wait_count(3));
  EXPECT_EQ(conn.values().back(), true);
}

TEST_F(OverBluez, ConnectFailuresCarryBluezsText) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& devices = page.channel();
  ASSERT_TRUE(call("scan", {{"timeout", 400}, {"onDevices", devices.ref()}, {"allowIbeacons", false}}).ok);
  // The device must be known first, so that the connect reaches BlueZ and fails there with BlueZ's
  // own text.
  ASSERT_TRUE(devices.wait_count(1));
  mock->fail_connect(kSensor, "le-connection-abort-by-local");
  auto& disc = page.channel();
  EXPECT_EQ(connect(kSensor, disc).error, "BlueZ error: org.bluez.Error.Failed: le-connection-abort-by-local");
}

// BlueZ forgets an unpaired device some time after discovery stops. A connect to that
// address then fails with BlueZ's text; the page has to scan again.
TEST_F(OverBluez, ADeviceBluezHasForgottenNeedsANewScan) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& devices = page.channel();
  ASSERT_TRUE(call("scan", {{"timeout", 400}, {"onDevices", devices.ref()}, {"allowIbeacons", false}}).ok);
  ASSERT_TRUE(devices.wait_count(1));
  // Discovery has to be over before the device is forgotten, as a scan still running could report
  // it again.
  ASSERT_TRUE(wait_until([&] { return !run(bluez_slot->get().value()->is_scanning()); }));
  mock->forget(kSensor);
  auto& disc = page.channel();
  auto a = connect(kSensor, disc);
  EXPECT_EQ(a.error.rfind("BlueZ error: org.freedesktop.DBus.Error.UnknownObject", 0), 0u) << a.error;
}

TEST_F(OverBluez, ASecondConnectionStreamsAgain) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& disc = page.channel();
  ASSERT_TRUE(connect(kSensor, disc).ok);
  expect_stream(100);
  ASSERT_TRUE(call("disconnect").ok);
  auto& conn = page.channel();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto& again = page.channel();
  ASSERT_TRUE(connect(kSensor, again).ok);
  auto& data = page.channel();
  ASSERT_TRUE(call("subscribe", {{"characteristic", kEcg.str()}, {"onData", data.ref()}}).ok);
  EXPECT_TRUE(data.wait_count(100, 5s)) << data.size();
}

TEST_F(OverBluez, WhenTheBusGoesAwayCallsAnswerInsteadOfWaiting) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& disc = page.channel();
  ASSERT_TRUE(connect(kSensor, disc).ok);
  mock.reset();  // the bus and BlueZ end
  auto started = std::chrono::steady_clock::now();
  auto a = call("recv", {{"characteristic", kBattery.str()}});
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
  EXPECT_EQ(a.error.rfind("BlueZ error: ", 0), 0u) << a.error;
  // A failing adapter query is logged and mapped to Unknown, so this command gives a value even
  // with the bus gone.
  EXPECT_EQ(call("get_adapter_state").value, "Unknown");
}

TEST_F(OverBluez, TwoSubscriptionsStartedTogetherBothStream) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& disc = page.channel();
  ASSERT_TRUE(connect(kSensor, disc).ok);
  auto& first = page.channel();
  auto& second = page.channel();
  // Both ask for the socket before either has it.
  auto a = PluginTest::start("subscribe", {{"characteristic", kEcg.str()}, {"onData", first.ref()}});
  auto b = PluginTest::start("subscribe", {{"characteristic", kEcg.str()}, {"onData", second.ref()}});
  auto ra = a.wait();
  auto rb = b.wait();
  ASSERT_TRUE(ra && ra->ok) << (ra ? ra->error : "<no answer>");
  ASSERT_TRUE(rb && rb->ok) << (rb ? rb->error : "<no answer>");
  // Counted after both subscribes have answered, so the second channel must receive 100 further
  // packets with both in place: from 12 it has to reach 112.
  const auto before = second.size();
  EXPECT_TRUE(first.wait_count(100, 5s)) << first.size();
  EXPECT_TRUE(second.wait_count(before + 100, 5s)) << second.size();
  ASSERT_TRUE(call("disconnect").ok);
}

TEST_F(OverBluez, ListingAnUnconnectedSensorAnnouncesItsTemporaryConnection) {
  start(sensor_params(true));
  ASSERT_TRUE(init_bluez().ok);
  auto& devices = page.channel();
  // Listing does not discover by itself: an address that is not among the known devices is
  // answered with an error.
  ASSERT_TRUE(call("scan", {{"timeout", 400}, {"onDevices", devices.ref()}, {"allowIbeacons", false}}).ok);
  ASSERT_TRUE(devices.wait_count(1));
  auto& conn = page.channel();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto services = call("list_services", {{"address", kSensor}});
  ASSERT_TRUE(services.ok) << services.error;
  EXPECT_EQ(services.value.size(), 2u);
  ASSERT_TRUE(conn.wait_count(3));
  // The first false is the state at registration; true and false are the temporary connection
  // opening and closing.
  EXPECT_EQ(conn.values(), (std::vector<json>{false, true, false}));
  EXPECT_EQ(call("disconnect").error, "No device connected");
}
