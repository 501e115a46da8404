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

#include "platform/bluetooth/uuid.hpp"
#include "platform/core/result.hpp"
#include "platform/runtime/queue.hpp"

namespace velmora::ble {

using Bytes = std::vector<std::uint8_t>;

// A failure reported by the central library: its name ("BlueZ") and its own text.
struct CentralError {
  std::string library;
  std::string message;
  std::string text() const { return library + " error: " + message; }
};

template <class T>
using BleResult = Result<T, CentralError>;

inline Err<CentralError> central_error(std::string library, std::string message) {
  return Err<CentralError>{CentralError{std::move(library), std::move(message)}};
}

// GATT characteristic property bits.
namespace property {
inline constexpr std::uint8_t kBroadcast = 0x01;
inline constexpr std::uint8_t kRead = 0x02;
inline constexpr std::uint8_t kWriteWithoutResponse = 0x04;
inline constexpr std::uint8_t kWrite = 0x08;
inline constexpr std::uint8_t kNotify = 0x10;
inline constexpr std::uint8_t kIndicate = 0x20;
inline constexpr std::uint8_t kAuthenticatedSignedWrites = 0x40;
inline constexpr std::uint8_t kExtendedProperties = 0x80;
}  // namespace property

struct Descriptor {
  Uuid uuid;
  Uuid service_uuid;
  Uuid characteristic_uuid;
  auto operator<=>(const Descriptor&) const = default;
};

struct Characteristic {
  Uuid uuid;
  Uuid service_uuid;
  std::uint8_t properties = 0;
  std::vector<Descriptor> descriptors;  // ascending by UUID
  auto operator<=>(const Characteristic&) const = default;
};

struct Service {
  Uuid uuid;
  bool primary = true;
  std::vector<Characteristic> characteristics;  // ascending by UUID, then the rest
  auto operator<=>(const Service&) const = default;
};

// What a peripheral advertises, as last seen.
struct PeripheralProperties {
  std::string address;
  std::optional<std::string> local_name;
  std::optional<std::int16_t> tx_power_level;
  std::optional<std::int16_t> rssi;
  std::map<std::uint16_t, Bytes> manufacturer_data;
  std::map<Uuid, Bytes> service_data;
  std::vector<Uuid> services;
};

struct Notification {
  Uuid uuid;
  Uuid service_uuid;
  Bytes value;
};

enum class WriteKind { WithResponse, WithoutResponse };
enum class CentralState { Unknown, PoweredOn, PoweredOff };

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
