// Handler pieces that the page cannot reach directly.
#include "plugins/gattway/tests/fixture.hpp"

using namespace velmora;
using namespace velmora::gattway;
using namespace velmora::gattway::testing;

// display() is the text the page receives as the error of a failed command, so a change of wording
// here is visible to callers. structural() gives the variant's name, with its argument in brackets
// if it has one.
TEST(ErrorTexts, EveryVariantsDisplayTextIsExact) {
  EXPECT_EQ(Error(ble::CentralError{"BlueZ", "org.bluez.Error.Failed: x"}).display(),
            "BlueZ error: org.bluez.Error.Failed: x");
  EXPECT_EQ(Error::unknown_peripheral("AA").display(), "There is no peripheral with id: AA");
  EXPECT_EQ(Error::charac_not_available("u").display(), "Characteristic u not available");
  EXPECT_EQ(Error::no_device_connected().display(), "No device connected");
  EXPECT_EQ(Error::handler_not_initialized().display(), "Handler not initialized");
  EXPECT_EQ(Error::no_adapters().display(), "no bluetooth adapters found");
  EXPECT_EQ(Error::disconnect_failed().display(), "Unknonwn error during disconnect");
  EXPECT_EQ(Error::connection_failed().display(), "Unknown error during connect");
  EXPECT_EQ(Error::invalid_filter_mask().display(), "Mask must match manufacturer data length");
  EXPECT_EQ(Error::timeout("Connect").display(), "Timeout during execution of Connect");
  EXPECT_EQ(Error::timeout("discover services").structural(), "Timeout(discover services)");
  EXPECT_EQ(Error::no_adapters().structural(), "NoAdapters");
}

TEST(ScanFilters, EachVariantPassesWhatItShould) {
  ble::PeripheralProperties p;
  p.services = {Uuid::from_u16(1), Uuid::from_u16(2)};
  p.manufacturer_data[76] = {0x12, 0x34, 0x56};
  using K = ScanFilter::Kind;
  EXPECT_TRUE((ScanFilter{K::HasService, {Uuid::from_u16(2)}}).passes(p));
  EXPECT_FALSE((ScanFilter{K::HasService, {Uuid::from_u16(3)}}).passes(p));
  // An empty list separates the two kinds: no service can match "any", so it fails, while "all" of
  // nothing holds and passes two lines below.
  EXPECT_FALSE((ScanFilter{K::HasAnyService, {}}).passes(p));
  EXPECT_TRUE((ScanFilter{K::HasAnyService, {Uuid::from_u16(3), Uuid::from_u16(1)}}).passes(p));
  EXPECT_TRUE((ScanFilter{K::HasAllServices, {}}).passes(p));
  EXPECT_FALSE((ScanFilter{K::HasAllServices, {Uuid::from_u16(1), Uuid::from_u16(3)}}).passes(p));
  EXPECT_TRUE((ScanFilter{K::ManufacturerDataExact, {}, 76, {0x12, 0x34, 0x56}}).passes(p));
  // An exact match compares the length too: the first two of the three bytes are not enough.
  EXPECT_FALSE((ScanFilter{K::ManufacturerDataExact, {}, 76, {0x12, 0x34}}).passes(p));
  // Both sides are masked before comparing: 0x12 & 0xf0 and 0x10 & 0xf0 are both 0x10, and the
  // mask 0x00 makes 0x34 against 0xff irrelevant. The device's third byte lies beyond the filter
  // and is ignored. With 0x20 on the next line the first byte differs and the filter fails.
  EXPECT_TRUE((ScanFilter{K::ManufacturerDataMasked, {}, 76, {0x10, 0xff}, {0xf0, 0x00}}).passes(p));
  EXPECT_FALSE((ScanFilter{K::ManufacturerDataMasked, {}, 76, {0x20, 0xff}, {0xf0, 0x00}}).passes(p));
  // Without an entry under the filter's key the result is false, even though an empty pattern has
  // nothing to compare.
  EXPECT_FALSE((ScanFilter{K::ManufacturerDataMasked, {}, 77, {}, {}}).passes(p));
}

class HandlerOps : public WithSensor {};

TEST_F(HandlerOps, AMaskedFilterOfTheWrongLengthStartsNothing) {
  // Two data bytes against one mask byte. The filter is checked before the adapter is asked to
  // scan, hence no start_scan call.
  ScanFilter f{ScanFilter::Kind::ManufacturerDataMasked, {}, 76, {1, 2}, {1}};
  auto r = run(handler()->discover(std::nullopt, 1000, f, false));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "Mask must match manufacturer data length");
  EXPECT_EQ(adapter->start_scan_calls(), 0);
}

TEST_F(HandlerOps, FilteredDiscoveryDropsDevicesWithoutSignalOrService) {
  // This device advertises the same service as the sensor and so passes the filter; only its
  // missing signal strength can keep it out of the list.
  auto quiet = sensor_script(kOther);
  quiet.rssi.reset();
  adapter->add_device(quiet);
  auto [tx, rx] = runtime::Queue<std::vector<BleDevice>>::bounded(1);
  ScanFilter f{ScanFilter::Kind::HasService, {kEcgService}};
  ASSERT_TRUE(run(handler()->discover(tx, 400, f, false)).ok());
  // Gives up the test's own sender, so what arrives from here on comes from the discovery.
  tx.reset();
  auto list = run(rx.receive());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].address, kSensor);
}

TEST_F(HandlerOps, CallbacksOfOneCharacteristicRunOneAfterAnotherInOrder) {
  discover();
  OnDisconnectHandler hook;
  ASSERT_TRUE(run(handler()->connect(kSensor, hook, false)).ok());
  auto seen = std::make_shared<std::vector<int>>();
  auto busy = std::make_shared<std::atomic<int>>(0);
  auto overlap = std::make_shared<std::atomic<bool>>(false);
  auto m = std::make_shared<std::mutex>();
  auto slow = std::make_shared<SubscriptionHandler>();
  slow->sync = [=](const Bytes& b) {
    // fetch_add returns the count before the increment, so anything but 0 means another callback
    // is still inside. The sleep below widens the window in which an overlap would show.
    if (busy->fetch_add(1) != 0) *overlap = true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    {
      std::lock_guard lock(*m);
      seen->push_back(b[0]);
    }
    busy->fetch_sub(1);
  };
  auto failing = std::make_shared<SubscriptionHandler>();
  // Subscribed before the recording listener, so the test also shows that a throwing callback
  // neither stops the delivery nor costs the other listener a value.
  failing->sync = [](const Bytes&) { throw std::runtime_error("listener fault"); };
  ASSERT_TRUE(run(handler()->subscribe(kEcg, std::nullopt, failing)).ok());
  ASSERT_TRUE(run(handler()->subscribe(kEcg, kEcgService, slow)).ok());
  for (int i = 0; i < 100; ++i) sensor->notify(kEcgService, kEcg, {static_cast<std::uint8_t>(i)});
  ASSERT_TRUE(wait_until([&] {
    // The callbacks push from another thread, so the size is read under the same mutex.
    std::lock_guard lock(*m);
    return seen->size() == 100;
  }));
  EXPECT_FALSE(overlap->load());
  for (int i = 0; i < 100; ++i) EXPECT_EQ((*seen)[i], i);
}

TEST_F(HandlerOps, AReconnectToTheSameDeviceDeliversEachNotificationOnce) {
  discover();
  auto& disc = page.channel();
  ASSERT_TRUE(connect(kSensor, disc).ok);
  ASSERT_TRUE(connect(kSensor, disc).ok);  // already connected: no new link
  EXPECT_EQ(sensor->connect_calls(), 1);
  auto& data = page.channel();
  ASSERT_TRUE(call("subscribe", {{"characteristic", kEcg.str()}, {"onData", data.ref()}}).ok);
  for (int i = 0; i < 10; ++i) sensor->notify(kEcgService, kEcg, {static_cast<std::uint8_t>(i)});
  ASSERT_TRUE(data.wait_count(10));
  // Ten arrivals alone would not reveal duplicates; double delivery would bring up to twenty, and
  // the pause gives the extra ones time to land.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(data.size(), 10u);
}
