#pragma once
// The plain records of the Bluetooth LE central (no coroutines here: argument
// decoders and their fuzz target use them).

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bluetooth/uuid.hpp"
#include "platform/core/result.hpp"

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

}  // namespace velmora::ble
