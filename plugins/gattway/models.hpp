#pragma once
// The records the plug-in exchanges with the page: BleDevice, Service, Characteristic,
// AdapterState and WriteType, with their JSON forms and argument decoders.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bluetooth/records.hpp"
#include "platform/bluetooth/uuid.hpp"
#include "platform/webview/args.hpp"

namespace velmora::gattway {

using ble::Bytes;
using ble::Uuid;
using shell::json;

struct BleDevice {
  std::string address;
  std::string name;
  bool is_connected = false;
  bool is_bonded = false;
  std::map<std::uint16_t, Bytes> manufacturer_data;
  std::map<Uuid, Bytes> service_data;
  std::vector<Uuid> services;
  std::optional<std::int16_t> rssi;
  std::optional<std::int16_t> tx_power_level;

  // Built from what the library knows of the peripheral (no library calls here).
  static BleDevice from_properties(const std::string& address, const std::optional<ble::PeripheralProperties>& props,
                                   bool connected);
};

// Compact JSON, keys in record order.
json to_json(const BleDevice& d);
json to_json(const std::vector<BleDevice>& list);
// Sorts by address, byte by byte; stable.
void sort_by_address(std::vector<BleDevice>& list);

struct Characteristic {
  Uuid uuid;
  std::vector<Uuid> descriptors;
  std::uint8_t properties = 0;
  static Characteristic from(const ble::Characteristic& c);
};

struct Service {
  Uuid uuid;
  std::vector<Characteristic> characteristics;
  static Service from(const ble::Service& s);
};

json to_json(const std::vector<Service>& services);

enum class AdapterState { Unknown, Off, On };
json to_json(AdapterState s);
AdapterState from_central(ble::CentralState s);

enum class WriteType { WithResponse, WithoutResponse };
ble::WriteKind to_kind(WriteType w);

// The debug rendering of byte lists in log lines: "[1, 2, 3]".
std::string render_bytes(const Bytes& bytes);

}  // namespace velmora::gattway

namespace velmora::shell::args {

// UUID arguments: the 36-character hyphenated text, either letter case.
template <>
struct Decoder<ble::Uuid> {
  static Result<ble::Uuid> decode(const json& v, const Call&) {
    if (!v.is_string()) return fail(invalid_type(v, "a UUID string"));
    auto u = ble::Uuid::parse(v.get_ref<const std::string&>());
    if (!u) return fail(invalid_value(v, "a UUID of the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"));
    return *u;
  }
};

// WriteType: "withResponse" / "withoutResponse", or a one-key object naming one of them
// whose value is null.
template <>
struct Decoder<gattway::WriteType> {
  static Result<gattway::WriteType> decode(const json& v, const Call&) {
    static constexpr const char* kExpected = "`withResponse` or `withoutResponse`";
    auto by_name = [](const std::string& name) -> std::optional<gattway::WriteType> {
      if (name == "withResponse") return gattway::WriteType::WithResponse;
      if (name == "withoutResponse") return gattway::WriteType::WithoutResponse;
      return std::nullopt;
    };
    if (v.is_string()) {
      const auto& name = v.get_ref<const std::string&>();
      if (auto w = by_name(name)) return *w;
      return fail("unknown variant `" + name + "`, expected " + kExpected);
    }
    if (v.is_object()) {
      if (v.size() != 1) return fail(invalid_value(v, "map with a single key"));
      auto it = v.begin();
      const std::string& name = it.key();
      const json& inner = it.value();
      auto w = by_name(name);
      if (!w) return fail("unknown variant `" + name + "`, expected " + kExpected);
      if (!inner.is_null()) return fail(invalid_type(inner, "unit variant"));
      return *w;
    }
    return fail(invalid_type(v, "enum WriteType"));
  }
};

}  // namespace velmora::shell::args
