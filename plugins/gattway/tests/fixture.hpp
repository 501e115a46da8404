/*
 * Drives the plug-in through its command entry point, with a simulated Bluetooth central below it
 * and a fake page and app around it. The base fixture's SetUp adds one adapter and makes the
 * plug-in, but init() must still succeed before handler() has anything to return. Commands go out
 * through call() or start() and are answered through a PendingAnswer, while streamed values land
 * in channels made by the page. For state the page cannot see, tests run Handler coroutines
 * directly on the app's workers through run().
 */
#pragma once
// The plug-in over the simulated central, driven as the page drives it.

#include <gtest/gtest.h>

#include <thread>

#include "platform/bluetooth/simulated.hpp"
#include "platform/runtime/block_on.hpp"
#include "plugins/gattway/lib.hpp"
#include "plugins/gattway/tests/fakes.hpp"

namespace velmora::gattway::testing {

namespace sim = velmora::ble::sim;

inline const Uuid kEcgService = *Uuid::parse("0000ec00-0000-1000-8000-00805f9b34fb");
inline const Uuid kEcg = *Uuid::parse("0000ec09-0000-1000-8000-00805f9b34fb");
inline const Uuid kBatteryService = Uuid::from_u16(0x180f);
inline const Uuid kBattery = *Uuid::parse("00002a19-0000-1000-8000-00805f9b34fb");
inline const std::string kSensor = "C0:11:22:33:44:55";
inline const std::string kOther = "C0:11:22:33:44:66";

// Only the ECG service is advertised; the battery service appears once services are discovered.
// Passing std::nullopt as the name scripts a device that advertises none.
inline sim::DeviceScript sensor_script(const std::string& id = kSensor,
                                       std::optional<std::string> name = "Velmora ECG") {
  sim::DeviceScript s;
  s.id = id;
  s.name = std::move(name);
  s.advertised_services = {kEcgService};
  ble::Service ecg{
      kEcgService, true, {{kEcg, kEcgService, ble::property::kNotify, {{Uuid::from_u16(0x2902), kEcgService, kEcg}}}}};
  ble::Service battery{
      kBatteryService, true, {{kBattery, kBatteryService, ble::property::kRead | ble::property::kNotify, {}}}};
  s.services = {ecg, battery};
  s.values[{kBatteryService, kBattery}] = {87};
  return s;
}

class PluginTest : public ::testing::Test {
 protected:
  // The slot is built from the manager, so the manager member has to stay declared before it.
  explicit PluginTest(Timing timing = {}) : slot(manager, timing) {}

  void SetUp() override {
    adapter = manager->add_adapter();
    plugin = make_plugin(slot);
  }

  Answer call(const std::string& name, json args = json::object()) {
    PendingAnswer pending;
    auto c = make_call(name, std::move(args), &page, pending.reply());
    // A command the plug-in does not know gets its own marker text, so a test can tell it from a
    // command that was handled and failed.
    if (!plugin->handle(app, c)) return Answer{false, nullptr, "<not handled>"};
    auto a = pending.wait(30s);
    if (!a) return Answer{false, nullptr, "<no answer>"};
    return *a;
  }
  // Starts a call and returns its pending answer.
  PendingAnswer start(const std::string& name, json args = json::object()) {
    // Unlike call, this does not wait, so a test can have two commands under way at once.
    PendingAnswer pending;
    auto c = make_call(name, std::move(args), &page, pending.reply());
    EXPECT_TRUE(plugin->handle(app, c));
    return pending;
  }

  Answer init() {
    PendingAnswer pending;
    init_bluetooth(app, pending.reply(), slot);
    auto a = pending.wait(10s);
    return a ? *a : Answer{false, nullptr, "<no answer>"};
  }

  // Needs a successful init() first, since it takes the slot's value without checking for an
  // error.
  std::shared_ptr<Handler> handler() { return slot.get().value(); }
  template <class T>
  T run(asio::awaitable<T> op) {
    return runtime::block_on(app.workers(), std::move(op), 20s);
  }

  // Scans until the sensor has been listed, then lets the discovery end.
  void discover(const std::string& id = kSensor, std::uint64_t timeout = 400) {
    auto& devices = page.channel();
    auto a = call("scan", {{"timeout", timeout}, {"onDevices", devices.ref()}, {"allowIbeacons", false}});
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(devices.wait_for([&](const auto& lists) {
      for (const auto& l : lists)
        for (const auto& d : l)
          if (d["address"] == id) return true;
      return false;
    }));
    // Waiting for the scan to end keeps a later connect from having to stop it. A failed ASSERT
    // here leaves only this helper, not the calling test.
    ASSERT_TRUE(wait_until([&] { return !run(handler()->is_scanning()); }));
  }

  Answer connect(const std::string& id, PageChannel& on_disconnect) {
    return call("connect", {{"address", id}, {"onDisconnect", on_disconnect.ref()}, {"allowIbeacons", false}});
  }

  static bool wait_until(std::function<bool()> pred, std::chrono::milliseconds deadline = 10s) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(5ms);
    }
    // One last check counts a condition that came true during the final sleep.
    return pred();
  }

  std::shared_ptr<sim::SimManager> manager = std::make_shared<sim::SimManager>();
  std::shared_ptr<sim::SimAdapter> adapter;
  HandlerSlot slot;
  std::unique_ptr<shell::Plugin> plugin;
  Page page;
  FakeApp app;  // last: its threads stop before anything above goes
};

// An initialised plug-in with the sensor on the adapter.
class WithSensor : public PluginTest {
 protected:
  using PluginTest::PluginTest;
  void SetUp() override {
    PluginTest::SetUp();
    // The sensor goes in before init, so it is on the adapter from the moment the Handler exists.
    sensor = adapter->add_device(sensor_script());
    ASSERT_TRUE(init().ok);
  }
  std::shared_ptr<sim::SimPeripheral> sensor;
};

}  // namespace velmora::gattway::testing
