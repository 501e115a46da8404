// The plug-in as the page sees it, over the simulated central.
#include "plugins/gattway/tests/fixture.hpp"

using namespace velmora;
using namespace velmora::gattway;
using namespace velmora::gattway::testing;

namespace {

// Names no service, so the characteristic is looked up by its UUID alone.
json ecg_args(const PageChannel& ch) { return {{"characteristic", kEcg.str()}, {"onData", ch.ref()}}; }

// Keeps the order of the list, which lets a test check the sorting as well as the content.
std::vector<std::string> addresses(const json& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.push_back(d["address"]);
  return out;
}

}  // namespace

// Uses the base SetUp only: the plug-in exists and an adapter is present, but init() has not run.
class Uninitialised : public PluginTest {};

TEST_F(Uninitialised, EveryCommandButCheckPermissionsAnswersHandlerNotInitialized) {
  PageChannel& ch = page.channel();
  // The arguments are well formed for each command, so the answer comes from the empty slot and
  // not from argument parsing.
  const std::vector<std::pair<std::string, json>> calls = {
      {"scan", {{"timeout", 100}, {"onDevices", ch.ref()}, {"allowIbeacons", true}}},
      {"stop_scan", json::object()},
      {"connect", {{"address", kSensor}, {"onDisconnect", ch.ref()}, {"allowIbeacons", true}}},
      {"disconnect", json::object()},
      {"connection_state", {{"update", ch.ref()}}},
      {"send", {{"characteristic", kEcg.str()}, {"data", {1}}, {"writeType", "withResponse"}}},
      {"send_string", {{"characteristic", kEcg.str()}, {"data", "a"}, {"writeType", "withResponse"}}},
      {"recv", {{"characteristic", kEcg.str()}}},
      {"recv_string", {{"characteristic", kEcg.str()}}},
      {"subscribe", ecg_args(ch)},
      {"subscribe_string", ecg_args(ch)},
      {"unsubscribe", {{"characteristic", kEcg.str()}}},
      {"scanning_state", {{"update", ch.ref()}}},
      {"list_services", {{"address", kSensor}}},
      {"get_adapter_state", json::object()},
  };
  for (const auto& [name, args] : calls) {
    SCOPED_TRACE(name);
    auto a = call(name, args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, "Handler not initialized");
  }
  // Needs no Handler, so it succeeds before initialisation. Its argument is still required: the
  // call without it below fails in parsing.
  auto perm = call("check_permissions", {{"askIfDenied", false}});
  EXPECT_TRUE(perm.ok);
  EXPECT_EQ(perm.value, true);
  EXPECT_EQ(
      call("check_permissions").error,
      "invalid args `askIfDenied` for command `check_permissions`: command check_permissions missing required key "
      "askIfDenied");
  // Command names are case-sensitive: "Scan" is not recognised at all, which differs from a known
  // command that fails.
  EXPECT_EQ(call("Scan").error, "<not handled>");
  EXPECT_EQ(ch.size(), 0u);  // nothing reached the page
  EXPECT_EQ(adapter->start_scan_calls(), 0);
}

TEST_F(Uninitialised, NoAdapterLeavesThePluginUninitialisedAndALaterCallTriesAgain) {
  // A separate manager and slot, because the fixture's manager already has an adapter.
  auto empty = std::make_shared<sim::SimManager>();
  HandlerSlot bare(empty);
  PendingAnswer first;
  init_bluetooth(app, first.reply(), bare);
  EXPECT_EQ(first.wait()->error, "no bluetooth adapters found");
  // A failed init leaves the slot empty and does not store its error, which is what lets the same
  // slot be tried again below.
  EXPECT_EQ(bare.get().error().display(), "Handler not initialized");

  // An error from the manager is passed on with its own text, unlike an adapter list that is
  // merely empty.
  empty->set_error(
      "org.freedesktop.DBus.Error.ServiceUnknown: The name org.bluez was not provided by any .service files");
  PendingAnswer second;
  init_bluetooth(app, second.reply(), bare);
  EXPECT_EQ(second.wait()->error,
            "Simulated error: org.freedesktop.DBus.Error.ServiceUnknown: The name org.bluez was not provided by any "
            ".service files");

  empty->set_error(std::nullopt);
  empty->add_adapter();
  PendingAnswer third;
  init_bluetooth(app, third.reply(), bare);
  EXPECT_TRUE(third.wait()->ok);
  EXPECT_TRUE(bare.get().ok());
}

TEST_F(Uninitialised, OverlappingInitsLeaveOneHandlerAndOneEventTask) {
  std::vector<PendingAnswer> answers(8);
  // All eight are started before the first answer is awaited, so they can overlap while the slot
  // is still empty.
  for (auto& a : answers) init_bluetooth(app, a.reply(), slot);
  for (auto& a : answers) EXPECT_TRUE(a.wait()->ok);
  auto h = slot.get().value();
  // Taken once all eight have been answered. The init that follows must leave this count
  // unchanged, showing that it uses the stored Handler and does not ask the manager again.
  const int asked = manager->calls();
  EXPECT_TRUE(init().ok);
  EXPECT_EQ(slot.get().value(), h);
  EXPECT_EQ(manager->calls(), asked);  // a later call answers at once
  // The event stream may open after the answer, so its count is polled. The pause afterwards gives
  // a wrongly started second task time to open another stream.
  EXPECT_TRUE(wait_until([&] { return adapter->events_opened() == 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(adapter->events_opened(), 1);
}

class Plugin : public WithSensor {};

TEST_F(Plugin, ScanSendsWholeSortedListsAndFollowsTheScanningState) {
  // Added after the sensor but expected first in each list, so the order cannot simply be the
  // order of adding. Having no name, it also shows the address standing in for one.
  adapter->add_device(sensor_script("C0:11:22:33:44:01", std::nullopt));
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  // Subscribing sends the current state straight away. Waiting for it here puts the false ahead of
  // anything the scan announces.
  ASSERT_TRUE(state.wait_count(1));
  EXPECT_EQ(state.values()[0], false);

  auto& devices = page.channel();
  auto a = call("scan", {{"timeout", 1000}, {"onDevices", devices.ref()}, {"allowIbeacons", true}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_TRUE(a.value.is_null());
  // One value from subscribing, then true at the start of the scan and false at its end.
  ASSERT_TRUE(state.wait_count(3));
  // Each channel has its own forwarder: the last list may land just after the false.
  ASSERT_TRUE(devices.wait_count(5));
  auto lists = devices.values();
  EXPECT_EQ(lists.size(), 5u);  // 1000 / 200 passes, each with a list
  for (const auto& l : lists) {
    EXPECT_EQ(addresses(l), (std::vector<std::string>{"C0:11:22:33:44:01", kSensor}));
    EXPECT_EQ(l[0]["name"], "C0:11:22:33:44:01");  // no advertised name
    EXPECT_EQ(l[1]["name"], "Velmora ECG");
  }
  EXPECT_EQ(state.values(), (std::vector<json>{false, true, false}));
  EXPECT_FALSE(adapter->scanning());
  // The devices stay known after the discovery has ended, which is what a later connect relies on.
  EXPECT_EQ(run(handler()->known_device_count()), 2u);
}

TEST_F(Plugin, AShortScanStartsAndStopsWithoutAList) {
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  auto& devices = page.channel();
  // 150 ms is shorter than one 200 ms pass, and 150 / 200 gives 0 passes: the adapter is started
  // and stopped once each, and no list is sent.
  ASSERT_TRUE(call("scan", {{"timeout", 150}, {"onDevices", devices.ref()}, {"allowIbeacons", true}}).ok);
  ASSERT_TRUE(state.wait_count(3));
  EXPECT_EQ(state.values(), (std::vector<json>{false, true, false}));
  EXPECT_EQ(devices.size(), 0u);
  EXPECT_EQ(adapter->start_scan_calls(), 1);
  EXPECT_EQ(adapter->stop_scan_calls(), 1);
}

TEST_F(Plugin, ASecondScanReplacesTheFirstWithoutAFalseInBetween) {
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  auto& first = page.channel();
  auto& second = page.channel();
  ASSERT_TRUE(call("scan", {{"timeout", 10000}, {"onDevices", first.ref()}, {"allowIbeacons", true}}).ok);
  // Makes sure the first discovery is really running and sending before it is replaced.
  ASSERT_TRUE(first.wait_count(1));
  // This call is answered while the first 10 s discovery would still have most of its time left.
  // Its 400 ms make 400 / 200 = 2 passes, and so two lists.
  ASSERT_TRUE(call("scan", {{"timeout", 400}, {"onDevices", second.ref()}, {"allowIbeacons", true}}).ok);
  ASSERT_TRUE(state.wait_count(4));
  // The second true comes directly after the first, because the replaced discovery does not
  // announce its end. The single false belongs to the second one.
  EXPECT_EQ(state.values(), (std::vector<json>{false, true, true, false}));
  // Each channel has its own forwarder: the last list may land just after the false.
  ASSERT_TRUE(second.wait_count(2));
  EXPECT_EQ(second.size(), 2u);
  const auto first_lists = first.size();
  // Longer than one 200 ms pass, so a first discovery that was still alive would have sent at
  // least one more list.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(first.size(), first_lists);  // the first discovery sends nothing more
}

TEST_F(Plugin, StopScanWhenIdleAsksTheAdapterAndAnnouncesFalse) {
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  auto a = call("stop_scan");
  EXPECT_TRUE(a.ok);
  ASSERT_TRUE(state.wait_count(2));
  // The first false is the reply to subscribing, the second comes from stop_scan itself: it
  // announces the state even if nothing was running.
  EXPECT_EQ(state.values(), (std::vector<json>{false, false}));
  EXPECT_EQ(adapter->stop_scan_calls(), 1);
}

TEST_F(Plugin, ScanFailuresAnswerTheLibraryTextAndAnnounceNothing) {
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  adapter->set_powered(false);
  auto& devices = page.channel();
  auto a = call("scan", {{"timeout", 1000}, {"onDevices", devices.ref()}, {"allowIbeacons", true}});
  EXPECT_EQ(a.error, "Simulated error: Resource Not Ready");
  // Leaves time for a stray announcement, so the single false below means that the failed start
  // sent neither true nor false.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(state.values(), (std::vector<json>{false}));
  EXPECT_FALSE(run(handler()->is_scanning()));
  EXPECT_EQ(call("get_adapter_state").value, "Off");
  adapter->set_powered(true);
  EXPECT_EQ(call("get_adapter_state").value, "On");
  // An adapter whose state cannot be read gives the value "Unknown"; the command does not fail.
  adapter->set_faults({.state_error = "gone"});
  EXPECT_EQ(call("get_adapter_state").value, "Unknown");
}

TEST_F(Plugin, UnreadablePeripheralListsSkipPassesAndTheDiscoveryStillEnds) {
  adapter->set_faults({.peripherals_error = "org.freedesktop.DBus.Error.NoReply"});
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  auto& devices = page.channel();
  // 600 / 200 gives three passes, and each fails to read the peripherals. A failed pass sends no
  // list, not even an empty one, and the next pass still runs.
  ASSERT_TRUE(call("scan", {{"timeout", 600}, {"onDevices", devices.ref()}, {"allowIbeacons", true}}).ok);
  ASSERT_TRUE(state.wait_count(3));
  EXPECT_EQ(devices.size(), 0u);
  EXPECT_FALSE(adapter->scanning());
}

TEST_F(Plugin, AGoneDeviceListReceiverEndsTheDiscoveryAsAFinishedOne) {
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  auto& devices = page.channel();
  devices.close();  // the page's channel fails: the forwarder ends, the lists have no taker
  ASSERT_TRUE(call("scan", {{"timeout", 60000}, {"onDevices", devices.ref()}, {"allowIbeacons", true}}).ok);
  // The scan was asked to last 60 s, so an end within 5 s can only come from the lost receiver and
  // not from the timeout.
  ASSERT_TRUE(state.wait_count(3, 5s));
  EXPECT_EQ(state.values().back(), false);
  EXPECT_FALSE(adapter->scanning());
}

TEST_F(Plugin, ConnectWithNoDeviceKnownDiscoversFirstThenReadsTheBattery) {
  // There is no discover() before this connect: the Handler knows no devices yet, which makes
  // connect run a discovery of its own.
  auto& on_disconnect = page.channel();
  auto& conn = page.channel();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto started = std::chrono::steady_clock::now();
  auto a = connect(kSensor, on_disconnect);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1000ms);  // the discovery ran to its end
  EXPECT_FALSE(adapter->scanning());
  ASSERT_TRUE(conn.wait_count(2));
  EXPECT_EQ(conn.values(), (std::vector<json>{false, true}));
  // Read without naming a service; 87 is the value the sensor's script starts with.
  auto battery = call("recv", {{"characteristic", kBattery.str()}});
  ASSERT_TRUE(battery.ok) << battery.error;
  EXPECT_EQ(battery.value, json({87}));

  auto d = call("disconnect");
  EXPECT_TRUE(d.ok) << d.error;
  // By the answer the hook has run and the connection is cleared.
  EXPECT_EQ(on_disconnect.values(), (std::vector<json>{nullptr}));
  // Characteristics belong to one connection and are dropped with it, so the next connect has to
  // discover them again.
  EXPECT_EQ(run(handler()->cached_characteristics()), 0u);
  ASSERT_TRUE(conn.wait_count(3));
  EXPECT_EQ(conn.values().back(), false);
  // The first disconnect cleared the current device, so a second one has nothing to end.
  EXPECT_EQ(call("disconnect").error, "No device connected");
}

TEST_F(Plugin, ConnectToAnAddressNeverSeenFailsAfterThreeAttempts) {
  // With other devices already known, connect does not start a discovery first, so the time
  // measured below is that of the attempts alone.
  discover();
  auto& on_disconnect = page.channel();
  auto started = std::chrono::steady_clock::now();
  auto a = connect("AA:AA:AA:AA:AA:AA", on_disconnect);
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(a.error, "There is no peripheral with id: AA:AA:AA:AA:AA:AA");
  // Three attempts have two pauses between them, which make up the 2 s lower limit. The upper
  // limit leaves room for a slow machine but would catch clearly more retries.
  EXPECT_GE(took, 2000ms);
  EXPECT_LT(took, 4000ms);
  // After the last failure the device is no longer current, so later commands do not act on one
  // that was never reached.
  EXPECT_EQ(run(handler()->current_device_id()), std::nullopt);
  EXPECT_FALSE(handler()->is_connected());
}

TEST_F(Plugin, ConnectRetriesALibraryFailureAndThenSucceeds) {
  discover();
  sensor->set_faults({.connect_failures = 2});
  auto& on_disconnect = page.channel();
  auto a = connect(kSensor, on_disconnect);
  EXPECT_TRUE(a.ok) << a.error;
  // Two scripted failures and the success after them: the retries end with the first attempt that
  // works.
  EXPECT_EQ(sensor->connect_calls(), 3);
  // Set while still connected, so it affects only the connect after the disconnect. This fault
  // does not wear off: every attempt fails, and the library's text is what the page gets.
  sensor->set_faults({.connect_error = "org.bluez.Error.Failed: le-connection-abort-by-local"});
  ASSERT_TRUE(call("disconnect").ok);
  EXPECT_EQ(connect(kSensor, on_disconnect).error,
            "Simulated error: org.bluez.Error.Failed: le-connection-abort-by-local");
}

TEST_F(Plugin, ReadsAndWritesOfTheConnectedDevice) {
  auto& on_disconnect = page.channel();
  // Before any connect the missing device is reported, not a missing characteristic.
  EXPECT_EQ(call("send", {{"characteristic", kBattery.str()}, {"data", {1}}, {"writeType", "withResponse"}}).error,
            "No device connected");
  discover();
  ASSERT_TRUE(connect(kSensor, on_disconnect).ok);
  // The write type is accepted in two forms: as an object with a null value, as here, and as a
  // plain string, as in the next call. The text is sent as its bytes, so "abc" becomes 97, 98, 99.
  auto w = call("send_string",
                {{"characteristic", kBattery.str()}, {"data", "abc"}, {"writeType", {{"withoutResponse", nullptr}}}});
  EXPECT_TRUE(w.ok) << w.error;
  // A null service counts as none given, and an empty payload is still written to the device
  // instead of being skipped.
  auto empty = call("send", {{"characteristic", kBattery.str()},
                             {"service", nullptr},
                             {"data", json::array()},
                             {"writeType", "withResponse"}});
  EXPECT_TRUE(empty.ok);
  auto writes = sensor->writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].data, (Bytes{97, 98, 99}));
  EXPECT_EQ(writes[0].kind, ble::WriteKind::WithoutResponse);
  EXPECT_TRUE(writes[1].data.empty());

  // The byte 0xff cannot occur in valid UTF-8, so reading it as a string fails while the plain
  // read returns 255. The bytes 0x68 and 0x69 set below are "hi".
  sensor->set_value(kBatteryService, kBattery, {0xff});
  EXPECT_EQ(call("recv_string", {{"characteristic", kBattery.str()}}).error, "failed to convert data to string");
  EXPECT_EQ(call("recv", {{"characteristic", kBattery.str()}}).value, json({255}));
  sensor->set_value(kBatteryService, kBattery, {0x68, 0x69});
  EXPECT_EQ(call("recv_string", {{"characteristic", kBattery.str()}}).value, "hi");

  // The battery characteristic exists, but not in the ECG service. A given service narrows the
  // lookup, and there is no fallback to a search by UUID alone.
  EXPECT_EQ(call("recv", {{"characteristic", kBattery.str()}, {"service", kEcgService.str()}}).error,
            "Characteristic 00002a19-0000-1000-8000-00805f9b34fb not available");
  // Sent in upper case and answered in lower case: the error prints the parsed UUID and not the
  // page's own text.
  EXPECT_EQ(call("recv", {{"characteristic", "0000FFFF-0000-1000-8000-00805F9B34FB"}}).error,
            "Characteristic 0000ffff-0000-1000-8000-00805f9b34fb not available");
  // This time the lookup succeeds and the read itself fails, so the library's error comes through.
  sensor->set_faults({.read_error = "org.bluez.Error.NotPermitted: Read not permitted"});
  EXPECT_EQ(call("recv", {{"characteristic", kBattery.str()}}).error,
            "Simulated error: org.bluez.Error.NotPermitted: Read not permitted");
}

TEST_F(Plugin, NotificationsArriveInOrderOnEverySubscription) {
  auto& on_disconnect = page.channel();
  auto& early = page.channel();
  EXPECT_EQ(call("subscribe", ecg_args(early)).error, "No device connected");
  discover();
  ASSERT_TRUE(connect(kSensor, on_disconnect).ok);
  // The characteristic is real but lives in the other service, so the subscription is refused.
  EXPECT_EQ(
      call("subscribe", {{"characteristic", kEcg.str()}, {"service", kBatteryService.str()}, {"onData", early.ref()}})
          .error,
      "Characteristic 0000ec09-0000-1000-8000-00805f9b34fb not available");
  auto& a = page.channel();
  auto& b = page.channel();
  ASSERT_TRUE(call("subscribe", ecg_args(a)).ok);
  ASSERT_TRUE(call("subscribe", ecg_args(b)).ok);
  // The third byte carries the running number. The cast wraps it at 256, so notification 256
  // carries 0 and 499 carries 243, which is why the check below compares with i % 256.
  for (int i = 0; i < 500; ++i) sensor->notify(kEcgService, kEcg, {0xA3, 6, static_cast<std::uint8_t>(i), 0, 1, 0});
  // An empty notification is delivered too, as an empty array; it brings the expected total to
  // 501.
  sensor->notify(kEcgService, kEcg, {});
  ASSERT_TRUE(a.wait_count(501));
  ASSERT_TRUE(b.wait_count(501));
  for (auto* ch : {&a, &b}) {
    auto v = ch->values();
    for (int i = 0; i < 500; ++i) ASSERT_EQ(v[i][2], i % 256) << i;
    EXPECT_EQ(v[500], json::array());
  }
  // unsubscribe removes every listener of the UUID and turns notifications off
  ASSERT_TRUE(call("unsubscribe", {{"characteristic", kEcg.str()}}).ok);
  // The device itself must have been told to stop: removing the listeners alone would leave
  // notifications switched on.
  EXPECT_TRUE(sensor->subscribed().empty());
  EXPECT_EQ(run(handler()->listener_count()), 0u);
  // unsubscribing again still answers null
  EXPECT_TRUE(call("unsubscribe", {{"characteristic", kEcg.str()}}).ok);
}

TEST_F(Plugin, StringSubscriptionsSkipInvalidTextAndAGonePageEndsTheForwarder) {
  auto& on_disconnect = page.channel();
  discover();
  ASSERT_TRUE(connect(kSensor, on_disconnect).ok);
  auto& text = page.channel();
  ASSERT_TRUE(call("subscribe_string", ecg_args(text)).ok);
  // Not valid UTF-8, so the string subscription drops it without ending. The next value, 0x6f
  // 0x6b, arrives as "ok" and is the first the page sees.
  sensor->notify(kEcgService, kEcg, {0xff});
  sensor->notify(kEcgService, kEcg, {0x6f, 0x6b});
  ASSERT_TRUE(text.wait_count(1));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(text.values(), (std::vector<json>{"ok"}));

  auto& gone = page.channel();
  ASSERT_TRUE(call("subscribe", ecg_args(gone)).ok);
  // From here this channel takes nothing more, while its listener is still registered on the same
  // characteristic as the string one.
  gone.close();
  for (int i = 0; i < 5; ++i) sensor->notify(kEcgService, kEcg, {1});
  // The earlier "ok" and the five values just sent make six. The byte 1 is valid text, so none of
  // them is skipped.
  ASSERT_TRUE(text.wait_count(6));  // the other subscription goes on
  ASSERT_TRUE(call("unsubscribe", {{"characteristic", kEcg.str()}}).ok);
  EXPECT_EQ(run(handler()->listener_count()), 0u);
}

TEST_F(Plugin, LinkLossSendsOneNullBeforeFalseAndANewConnectWorks) {
  auto& on_disconnect = page.channel();
  auto& conn = page.channel();
  discover();
  ASSERT_TRUE(connect(kSensor, on_disconnect).ok);
  // Requested after the connect, so the first value on the channel is true and not false.
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto& data = page.channel();
  ASSERT_TRUE(call("subscribe", ecg_args(data)).ok);
  // Record the order in which the two page channels hear of the loss.
  sensor->drop_link();
  ASSERT_TRUE(conn.wait_count(2));
  EXPECT_EQ(conn.values(), (std::vector<json>{true, false}));
  // Checked without waiting: once the false has reached the page, the hook's null must already be
  // there. That order lets the page treat the false as the last word on the lost connection.
  EXPECT_EQ(on_disconnect.values(), (std::vector<json>{nullptr}));
  EXPECT_EQ(run(handler()->listener_count()), 0u);
  EXPECT_EQ(run(handler()->cached_characteristics()), 0u);

  auto& again = page.channel();
  ASSERT_TRUE(connect(kSensor, again).ok);
  // Nothing is delivered until the page subscribes again.
  sensor->notify(kEcgService, kEcg, {9});
  std::this_thread::sleep_for(50ms);
  // The old channel is still open, so only the missing subscription explains the silence:
  // listeners do not carry over to a new link, even to the same device.
  EXPECT_EQ(data.size(), 0u);
  ASSERT_TRUE(conn.wait_count(3));
  EXPECT_EQ(conn.values().back(), true);
}

TEST_F(Plugin, ListServicesOfTheConnectedSensorUsesTheCacheAndKeepsTheLink) {
  auto& on_disconnect = page.channel();
  discover();
  ASSERT_TRUE(connect(kSensor, on_disconnect).ok);
  // Connecting has already discovered the services, so the count is compared with this value and
  // not with zero.
  const int discoveries = sensor->discover_calls();
  auto a = call("list_services", {{"address", kSensor}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(sensor->discover_calls(), discoveries);
  ASSERT_EQ(a.value.size(), 2u);
  // The script lists the ECG service first, yet the battery comes first here, as 0000180f sorts
  // before 0000ec00.
  EXPECT_EQ(a.value[0]["uuid"], "0000180f-0000-1000-8000-00805f9b34fb");
  // The properties are a bit mask as defined by GATT: read is 2 and notify is 16, so the battery
  // has 18 and the notify-only ECG characteristic 16.
  EXPECT_EQ(a.value[0]["characteristics"][0]["properties"], 18);
  EXPECT_EQ(a.value[1]["uuid"], kEcgService.str());
  EXPECT_EQ(a.value[1]["characteristics"][0]["properties"], 16);
  EXPECT_EQ(a.value[1]["characteristics"][0]["descriptors"][0], "00002902-0000-1000-8000-00805f9b34fb");
  // Listing the device that is already connected must not end a connection the page is using.
  EXPECT_TRUE(sensor->link_up());
  EXPECT_EQ(call("list_services", {{"address", "00:00:00:00:00:00"}}).error,
            "There is no peripheral with id: 00:00:00:00:00:00");
}

TEST_F(Plugin, ListServicesOfAnUnconnectedDeviceConnectsListsAndDisconnects) {
  auto& conn = page.channel();
  discover();
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto a = call("list_services", {{"address", kSensor}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value.size(), 2u);
  // The link was made only for the listing and is closed again before the answer.
  EXPECT_FALSE(sensor->link_up());
  ASSERT_TRUE(conn.wait_count(3));
  // The first value is the state at subscribing; the temporary link then shows up as true and
  // false, like any other connection.
  EXPECT_EQ(conn.values(), (std::vector<json>{false, true, false}));
  EXPECT_EQ(run(handler()->current_device_id()), std::nullopt);
}

TEST_F(Plugin, ASecondConnectEndsThePreviousDeviceFirst) {
  auto other = adapter->add_device(sensor_script(kOther, "Second"));
  // Both devices have to be known before the connects. Waiting for the second one is enough to
  // know that it was listed.
  discover(kOther);
  auto& first_disc = page.channel();
  auto& conn = page.channel();
  ASSERT_TRUE(connect(kSensor, first_disc).ok);
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto& old_data = page.channel();
  ASSERT_TRUE(call("subscribe", ecg_args(old_data)).ok);

  auto& second_disc = page.channel();
  ASSERT_TRUE(connect(kOther, second_disc).ok);
  // No wait is needed: by the time the second connect answers, the first device's hook has run and
  // its link is down.
  EXPECT_EQ(first_disc.values(), (std::vector<json>{nullptr}));
  EXPECT_FALSE(sensor->link_up());
  ASSERT_TRUE(conn.wait_count(3));
  // True from subscribing, false for the sensor's end, true for the new device. The false in
  // between tells the page that the connection was replaced and not merely kept.
  EXPECT_EQ(conn.values(), (std::vector<json>{true, false, true}));

  auto& new_data = page.channel();
  ASSERT_TRUE(call("subscribe", ecg_args(new_data)).ok);
  sensor->notify(kEcgService, kEcg, {1});  // the old sensor's link is down: nothing arrives
  other->notify(kEcgService, kEcg, {2});
  ASSERT_TRUE(new_data.wait_count(1));
  // Gives a wrongly delivered value from the old sensor time to arrive before the exact
  // comparison.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(new_data.values(), (std::vector<json>{json({2})}));
  EXPECT_EQ(old_data.size(), 0u);
  EXPECT_EQ(run(handler()->current_device_id()), kOther);
}

TEST_F(Plugin, ListServicesOfAnotherDeviceEndsTheCurrentConnectionCleanly) {
  adapter->add_device(sensor_script(kOther, "Second"));
  discover(kOther);
  auto& disc = page.channel();
  auto& conn = page.channel();
  ASSERT_TRUE(connect(kSensor, disc).ok);
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  auto a = call("list_services", {{"address", kOther}});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(disc.values(), (std::vector<json>{nullptr}));
  EXPECT_FALSE(sensor->link_up());
  ASSERT_TRUE(conn.wait_count(4));
  // True from subscribing, false as the sensor is let go, then true and false for the temporary
  // link to the other device.
  EXPECT_EQ(conn.values(), (std::vector<json>{true, false, true, false}));
  // The earlier connection is not restored after the listing: the page is left with no device and
  // must connect again.
  EXPECT_EQ(run(handler()->current_device_id()), std::nullopt);
  EXPECT_EQ(run(handler()->listener_count()), 0u);
}

TEST_F(Plugin, DisconnectWhenTheLinkIsAlreadyGoneEndsTheConnectionToo) {
  auto& disc = page.channel();
  auto& conn = page.channel();
  discover();
  // Only disconnect events are lost, so the connect that follows completes as usual.
  sensor->set_faults({.lose_disconnect_event = true});
  ASSERT_TRUE(connect(kSensor, disc).ok);
  ASSERT_TRUE(call("connection_state", {{"update", conn.ref()}}).ok);
  sensor->drop_link();  // its event is lost
  // The flag follows events and not the link itself, so with the event lost it still says
  // connected.
  EXPECT_TRUE(handler()->is_connected());
  // The answer is an error because the link was already down, yet the command still cleans up: the
  // hook runs, the flag falls and the page hears false.
  EXPECT_EQ(call("disconnect").error, "No device connected");
  EXPECT_EQ(disc.values(), (std::vector<json>{nullptr}));
  EXPECT_FALSE(handler()->is_connected());
  ASSERT_TRUE(conn.wait_count(2));
  EXPECT_EQ(conn.values().back(), false);
}

TEST_F(Plugin, ConnectedByTheLibraryWhileTheFlagIsFalseDisconnectsWithoutWaiting) {
  auto& disc = page.channel();
  discover();
  sensor->set_faults({.lose_disconnect_event = true});
  ASSERT_TRUE(connect(kSensor, disc).ok);
  // The flag falls (an earlier link's disconnect was handled) while the library still
  // reports the link up.
  sensor->set_faults({});
  // Hands the event straight to the Handler without touching the simulated link, which is how the
  // two come to disagree.
  run(handler()->handle_event({ble::CentralEvent::Kind::DeviceDisconnected, kSensor}));
  // A fresh connect makes the device current with the flag false: the library says it
  // is connected, so connect_device takes the already-connected path.
  sensor->set_faults({.lose_connect_event = true});
  // A new link would wait for a connect event that never arrives and end in a timeout. Success
  // therefore shows that the existing link was taken over without waiting for one.
  ASSERT_TRUE(connect(kSensor, disc).ok);
  EXPECT_TRUE(handler()->is_connected());
  auto d = call("disconnect");
  EXPECT_TRUE(d.ok) << d.error;
  EXPECT_FALSE(sensor->link_up());
}

TEST_F(Plugin, ConnectDuringARunningScanStopsTheScanFirst) {
  auto& state = page.channel();
  ASSERT_TRUE(call("scanning_state", {{"update", state.ref()}}).ok);
  auto& devices = page.channel();
  ASSERT_TRUE(call("scan", {{"timeout", 10000}, {"onDevices", devices.ref()}, {"allowIbeacons", false}}).ok);
  // A first list proves that the discovery is in full swing when the connect arrives.
  ASSERT_TRUE(devices.wait_count(1));
  auto& disc = page.channel();
  auto a = connect(kSensor, disc);
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_FALSE(adapter->scanning());
  EXPECT_FALSE(run(handler()->is_scanning()));
  ASSERT_TRUE(state.wait_count(3));
  EXPECT_EQ(state.values(), (std::vector<json>{false, true, false}));
  std::this_thread::sleep_for(100ms);  // a list already with the forwarder lands first
  const auto lists = devices.size();
  // Again more than one 200 ms pass, enough for a discovery that had not stopped to show itself.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(devices.size(), lists);  // the stopped discovery sends nothing more
  EXPECT_EQ(state.size(), 3u);       // nor announces its end a second time
  EXPECT_TRUE(handler()->is_connected());
}

TEST_F(Plugin, ConnectingTheConnectedDeviceAgainReplacesTheHookAndKeepsTheLink) {
  auto& first = page.channel();
  auto& second = page.channel();
  discover();
  ASSERT_TRUE(connect(kSensor, first).ok);
  const auto cached = run(handler()->cached_characteristics());
  // Both values are taken before the second connect, since the link count must stay as it is while
  // the cache count is expected to grow.
  const int links = sensor->connect_calls();
  ASSERT_TRUE(connect(kSensor, second).ok);
  EXPECT_EQ(sensor->connect_calls(), links);  // no new link
  // Connecting again appends the characteristics to the cache without clearing it, so each one is
  // held twice until the connection ends.
  EXPECT_EQ(run(handler()->cached_characteristics()), 2 * cached);
  sensor->drop_link();
  ASSERT_TRUE(second.wait_count(1));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(second.values(), (std::vector<json>{nullptr}));
  EXPECT_EQ(first.size(), 0u);  // the replaced hook was dropped without running
  EXPECT_EQ(run(handler()->cached_characteristics()), 0u);
}

TEST_F(Plugin, DisconnectEventsForOtherDevicesAndStrayConnectEventsChangeNothing) {
  auto& disc = page.channel();
  discover();
  // The sensor is known but no connect for it is under way, so a connect event alone must not
  // raise the flag.
  run(handler()->handle_event({ble::CentralEvent::Kind::DeviceConnected, kSensor}));
  EXPECT_FALSE(handler()->is_connected());
  ASSERT_TRUE(connect(kSensor, disc).ok);
  // Only a disconnect of the current device counts; one that names another device must neither
  // lower the flag nor run the hook.
  run(handler()->handle_event({ble::CentralEvent::Kind::DeviceDisconnected, kOther}));
  EXPECT_TRUE(handler()->is_connected());
  EXPECT_EQ(disc.size(), 0u);
}

// Shortened limits for the time-limit cases.
class Limits : public WithSensor {
 protected:
  // With 300 ms for an attempt and 50 ms between attempts, three failures take about 3 * 300 + 2 *
  // 50 = 1000 ms, well within the time call() waits for an answer.
  Limits()
      : WithSensor(Timing{std::chrono::milliseconds(200), std::chrono::milliseconds(50), std::chrono::milliseconds(300),
                          1000}) {}
};

TEST_F(Limits, AHangingConnectTimesOutIsCancelledAndFollowedByDisconnect) {
  discover();
  sensor->set_faults({.connect_hangs = true});
  auto& disc = page.channel();
  auto a = connect(kSensor, disc);
  EXPECT_EQ(a.error, "Timeout during execution of Connect");
  EXPECT_EQ(sensor->connect_calls(), 3);
  // One disconnect for each attempt that ran out of time, so an abandoned connect cannot bring the
  // link up later.
  EXPECT_EQ(sensor->disconnect_calls(), 3);
  EXPECT_FALSE(sensor->link_up());
  // Discovery is not frozen by the abandoned attempts.
  sensor->set_faults({});
  discover();
}

TEST_F(Limits, ALostConnectEventEndsTheAttemptAtTheLimit) {
  discover();
  // The link does come up here, but an attempt counts as successful only once its event has been
  // handled, so it runs into the same limit as a hanging connect.
  sensor->set_faults({.lose_connect_event = true});
  auto& disc = page.channel();
  auto a = connect(kSensor, disc);
  EXPECT_EQ(a.error, "Timeout during execution of Connect");
  EXPECT_FALSE(sensor->link_up());  // each abandoned attempt was disconnected
  sensor->set_faults({});
  // Nothing of the failed attempts remains: as soon as events arrive again, the same device
  // connects.
  EXPECT_TRUE(connect(kSensor, disc).ok);
}

TEST_F(Limits, ServiceDiscoveryOverTheLimitAnswersTheTimeout) {
  discover();
  // The connect itself works and only the step after it hangs, so the timeout text names the
  // discovery of services and not the connect.
  sensor->set_faults({.discover_hangs = true});
  auto a = call("list_services", {{"address", kSensor}});
  EXPECT_EQ(a.error, "Timeout during execution of discover services");
  // The connection made for the listing stays as the current device.
  EXPECT_EQ(run(handler()->current_device_id()), kSensor);
}

TEST_F(Limits, WithoutAnEventStreamConnectingEndsAtTheLimit) {
  // Needs a manager and slot of its own: the fixture's were initialised in SetUp, and the fault
  // has to be in place before the event stream is opened.
  auto m = std::make_shared<sim::SimManager>();
  auto a = m->add_adapter();
  a->set_faults({.events_error = "no stream"});
  a->add_device(sensor_script());
  HandlerSlot s(
      m, Timing{std::chrono::milliseconds(200), std::chrono::milliseconds(50), std::chrono::milliseconds(300), 1000});
  PendingAnswer initialised;
  init_bluetooth(app, initialised.reply(), s);
  // A missing event stream does not make the initialisation fail; it shows only later, when a
  // connect waits for its event.
  ASSERT_TRUE(initialised.wait()->ok);
  auto h = s.get().value();
  OnDisconnectHandler hook;
  // No device is known to this Handler yet, so connect first discovers the sensor. Each attempt
  // then waits for an event that cannot come, and the last timeout is the result.
  auto r = run(h->connect(kSensor, hook, false));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Timeout during execution of Connect");
}
