#pragma once
// The Bluetooth LE central: what the plug-in asks of the radio. Two implementations:
// BlueZ over D-Bus (bluez/), used by the program, and the in-process simulated central
// (simulated.hpp) for deterministic tests. Every operation is a coroutine; operations
// that may take long (connect, service discovery) end promptly when their task is
// cancelled.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "platform/bluetooth/records.hpp"
#include "platform/bluetooth/uuid.hpp"
#include "platform/core/result.hpp"
#include "platform/runtime/queue.hpp"

namespace velmora::ble {

struct CentralEvent {
  enum class Kind {
    DeviceDiscovered,
    DeviceUpdated,
    DeviceConnected,
    DeviceDisconnected,
    ManufacturerDataAdvertisement,
    ServiceDataAdvertisement,
    ServicesAdvertisement,
    StateUpdate,
  };
  Kind kind;
  std::string id;  // the peripheral's identifier; empty for StateUpdate
  CentralState state = CentralState::Unknown;
};

// The structural form of an event, for diagnostics: "DeviceConnected(AA:BB:…)".
std::string describe(const CentralEvent& event);

using NotificationStream = runtime::Queue<Notification>::Receiver;
using EventStream = runtime::Queue<CentralEvent>::Receiver;

class Peripheral {
 public:
  virtual ~Peripheral() = default;
  // The identifier that names this peripheral in events and device lists.
  virtual std::string id() const = 0;
  // The hardware address, six bytes in upper-case hexadecimal joined by colons.
  virtual std::string address() const = 0;
  virtual asio::awaitable<BleResult<std::optional<PeripheralProperties>>> properties() = 0;
  virtual asio::awaitable<BleResult<bool>> is_connected() = 0;
  virtual asio::awaitable<BleResult<void>> connect() = 0;
  virtual asio::awaitable<BleResult<void>> disconnect() = 0;
  virtual asio::awaitable<BleResult<void>> discover_services() = 0;
  // The services found by the last discovery (empty before one), ascending.
  virtual std::vector<Service> services() const = 0;
  virtual asio::awaitable<BleResult<Bytes>> read(const Characteristic& c) = 0;
  virtual asio::awaitable<BleResult<void>> write(const Characteristic& c, Bytes data, WriteKind kind) = 0;
  virtual asio::awaitable<BleResult<void>> subscribe(const Characteristic& c) = 0;
  virtual asio::awaitable<BleResult<void>> unsubscribe(const Characteristic& c) = 0;
  // This peripheral's notifications, in arrival order, until the link ends.
  virtual asio::awaitable<BleResult<NotificationStream>> notifications() = 0;
};

using PeripheralList = std::vector<std::shared_ptr<Peripheral>>;

class Adapter {
 public:
  virtual ~Adapter() = default;
  virtual asio::awaitable<BleResult<EventStream>> events() = 0;
  // An empty service list reports every advertiser.
  virtual asio::awaitable<BleResult<void>> start_scan(std::vector<Uuid> services) = 0;
  virtual asio::awaitable<BleResult<void>> stop_scan() = 0;
  virtual asio::awaitable<BleResult<PeripheralList>> peripherals() = 0;
  virtual asio::awaitable<BleResult<CentralState>> adapter_state() = 0;
};

using AdapterList = std::vector<std::shared_ptr<Adapter>>;

class Manager {
 public:
  virtual ~Manager() = default;
  virtual asio::awaitable<BleResult<AdapterList>> adapters() = 0;
};

}  // namespace velmora::ble
