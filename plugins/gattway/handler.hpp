#pragma once
// The single object behind every command: the adapter, the devices found by discovery,
// the one connected (or connecting) device, the notification listeners and the
// connected flag. Locks are async mutexes, always taken in one order: known devices or
// state first, connected device last; listeners inside state only when a connection
// is torn down.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "platform/bluetooth/central.hpp"
#include "platform/runtime/mutex.hpp"
#include "platform/runtime/queue.hpp"
#include "platform/runtime/task.hpp"
#include "platform/runtime/watch.hpp"
#include "plugins/gattway/error.hpp"
#include "plugins/gattway/models.hpp"

namespace velmora::gattway {

using BoolSender = runtime::Queue<bool>::Sender;
using DeviceListSender = runtime::Queue<std::vector<BleDevice>>::Sender;
using BytesReceiver = runtime::Queue<Bytes>::Receiver;

struct ScanFilter {
  enum class Kind {
    Unfiltered,
    HasService,
    HasAnyService,
    HasAllServices,
    ManufacturerDataExact,
    ManufacturerDataMasked
  };
  Kind kind = Kind::Unfiltered;
  std::vector<Uuid> services;  // one for HasService
  std::uint16_t company = 0;
  Bytes data;
  Bytes mask;
  bool passes(const ble::PeripheralProperties& p) const;
};

// The function a notification is given to. Sync handlers run on the blocking pool.
struct SubscriptionHandler {
  std::function<void(const Bytes&)> sync;
  std::function<asio::awaitable<void>(Bytes)> async;  // used when set
};

struct Listener {
  Uuid characteristic_uuid;
  Uuid service_uuid;
  std::shared_ptr<SubscriptionHandler> handler;
};

// Run once when the connected device disconnects.
struct OnDisconnectHandler {
  std::function<void()> sync;
  std::function<asio::awaitable<void>()> async;  // used when set
};

struct HandlerState {
  std::vector<ble::Characteristic> known_characteristics;
  std::optional<runtime::Task> notify_task;
  std::optional<OnDisconnectHandler> on_disconnect;
  std::vector<BoolSender> connection_update_senders;
  std::vector<BoolSender> scan_update_senders;
  std::optional<runtime::Task> scan_task;

  GResult<ble::Characteristic> get_charac(const Uuid& c) const;
  GResult<ble::Characteristic> get_charac_from_service(const Uuid& c, const Uuid& s) const;
};

// The plug-in's fixed times; tests may shorten them.
struct Timing {
  std::chrono::milliseconds pass_interval{200};
  std::chrono::milliseconds connect_retry{1000};
  std::chrono::milliseconds limit{5000};
  std::uint64_t connect_discovery_ms = 1000;
};

using KnownDevices = std::map<std::string, std::shared_ptr<ble::Peripheral>>;

class Handler : public std::enable_shared_from_this<Handler> {
 public:
  Handler(std::shared_ptr<ble::Adapter> adapter, asio::any_io_executor workers, asio::any_io_executor blocking,
          Timing timing = {});

  asio::any_io_executor workers() const { return workers_; }
  asio::any_io_executor blocking() const { return blocking_; }
  const Timing& timing() const { return timing_; }

  // Adapter events, connection flag and fan-out (handler.cpp).
  asio::awaitable<void> handle_events();
  asio::awaitable<void> handle_event(ble::CentralEvent event);
  asio::awaitable<void> handle_connect(std::string id);
  asio::awaitable<void> handle_disconnect(std::string id);
  // The connected (or connecting) device's identifier, none when idle.
  asio::awaitable<std::optional<std::string>> current_device_id();
  bool is_connected() const { return connected_rx_.current(); }
  asio::awaitable<void> send_connection_update(bool value);

  // Discovery (discovery.cpp).
  asio::awaitable<GResult<void>> discover(std::optional<DeviceListSender> sender, std::uint64_t timeout_ms,
                                          ScanFilter filter, bool allow_ibeacons);
  asio::awaitable<GResult<void>> stop_scan();
  asio::awaitable<bool> is_scanning();
  asio::awaitable<void> set_scanning_update_channel(BoolSender sender);
  asio::awaitable<void> send_scan_update(bool value);

  // Connection lifecycle (connection.cpp).
  asio::awaitable<GResult<void>> connect(std::string address, OnDisconnectHandler hook, bool allow_ibeacons);
  asio::awaitable<GResult<void>> connect_device(std::string address);
  asio::awaitable<GResult<void>> disconnect();

  // Reads, writes and notifications of the connected device (characteristics.cpp).
  asio::awaitable<GResult<void>> send_data(Uuid c, std::optional<Uuid> s, Bytes data, WriteType type);
  asio::awaitable<GResult<Bytes>> recv_data(Uuid c, std::optional<Uuid> s);
  asio::awaitable<GResult<void>> subscribe(Uuid c, std::optional<Uuid> s, std::shared_ptr<SubscriptionHandler> h);
  asio::awaitable<GResult<BytesReceiver>> subscribe_channel(Uuid c, std::optional<Uuid> s);
  asio::awaitable<GResult<void>> unsubscribe(Uuid c);

  // Reports: service listing, adapter state, connection-state channels (reports.cpp).
  asio::awaitable<GResult<std::vector<Service>>> discover_services(std::string address);
  asio::awaitable<AdapterState> get_adapter_state();
  asio::awaitable<void> add_connection_update_channel(BoolSender sender);

  // For tests and diagnostics.
  asio::awaitable<std::size_t> listener_count();
  asio::awaitable<std::size_t> cached_characteristics();
  asio::awaitable<std::size_t> known_device_count();

 private:
  // handler.cpp.
  // The end of the disconnect handling: false announced only if the flag counted the link as up.
  asio::awaitable<void> announce_disconnected(bool was_connected);
  asio::awaitable<GResult<void>> run_with_timeout(asio::awaitable<GResult<void>> op, std::string label);
  // Steps of the disconnect handling done with `state` held and the device already let go.
  asio::awaitable<void> tear_down(HandlerState& state);

  // discovery.cpp.
  asio::awaitable<void> discovery_task(std::optional<DeviceListSender> sender, std::uint64_t timeout_ms,
                                       ScanFilter filter);
  asio::awaitable<ble::PeripheralList> filter_peripherals(ble::PeripheralList list, const ScanFilter& filter);
  asio::awaitable<std::vector<BleDevice>> add_devices(const ble::PeripheralList& list);

  // connection.cpp.
  // Called with `state` and the connected device's lock held.
  asio::awaitable<GResult<void>> connect_services(HandlerState& state, ble::Peripheral& device);
  // After a failed connection to `address`: no device current, the flag false.
  asio::awaitable<void> drop_failed_device(const std::string& address);
  // Ends the current connection when it is another device than `address`.
  asio::awaitable<void> retire_other_device(const std::string& address);

  // characteristics.cpp.
  struct Target {
    std::shared_ptr<ble::Peripheral> device;
    ble::Characteristic characteristic;
  };
  asio::awaitable<GResult<Target>> resolve(Uuid c, std::optional<Uuid> s);
  static asio::awaitable<void> listen_notify(std::shared_ptr<ble::Peripheral> device,
                                             std::shared_ptr<runtime::Guarded<std::vector<Listener>>> listeners,
                                             asio::any_io_executor workers, asio::any_io_executor blocking);

  asio::any_io_executor workers_;
  asio::any_io_executor blocking_;
  Timing timing_;

  // Fields in the order of their locks.
  std::shared_ptr<runtime::Guarded<KnownDevices>> known_devices_;
  std::shared_ptr<ble::Adapter> adapter_;
  std::shared_ptr<runtime::Guarded<std::vector<Listener>>> listeners_;
  runtime::Watch<bool> connected_{false};
  runtime::Watch<bool>::Reader connected_rx_;
  runtime::Watch<bool>::Writer connected_tx_;
  runtime::Guarded<HandlerState> state_;
  runtime::Guarded<std::shared_ptr<ble::Peripheral>> connected_device_;
};

// BleDevice of one peripheral, asking the library for its properties and link state
// (discovery.cpp).
asio::awaitable<GResult<BleDevice>> from_peripheral(ble::Peripheral& p);

}  // namespace velmora::gattway
