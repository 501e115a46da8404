#pragma once
// BlueZ's objects as plain C++ data (the bus thread's mirror of them), the names of its
// interfaces, and the helpers that read them. sd-bus objects (messages, variants) never
// leave the bus thread: sd-bus is not thread-safe.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "platform/bluetooth/central.hpp"

namespace velmora::ble::bluez {

inline constexpr const char* kService = "org.bluez";
inline constexpr const char* kAdapterIface = "org.bluez.Adapter1";
inline constexpr const char* kDeviceIface = "org.bluez.Device1";
inline constexpr const char* kGattServiceIface = "org.bluez.GattService1";
inline constexpr const char* kGattCharIface = "org.bluez.GattCharacteristic1";
inline constexpr const char* kGattDescIface = "org.bluez.GattDescriptor1";
inline constexpr const char* kPropsIface = "org.freedesktop.DBus.Properties";
inline constexpr const char* kObjectManagerIface = "org.freedesktop.DBus.ObjectManager";
inline constexpr std::chrono::seconds kCallTimeout{10};
inline constexpr std::chrono::seconds kConnectTimeout{30};

struct ObjectPathText {
  std::string path;
};
using Value =
    std::variant<std::monostate, bool, std::int16_t, std::uint16_t, std::uint32_t, std::string, ObjectPathText,
                 std::vector<std::string>, Bytes, std::map<std::uint16_t, Bytes>, std::map<std::string, Bytes>>;
using Props = std::map<std::string, Value>;
using Ifaces = std::map<std::string, Props>;
using Objects = std::map<std::string, Ifaces>;

using WireProps = std::map<std::string, sdbus::Variant>;
using WireIfaces = std::map<std::string, WireProps>;
using WireObjects = std::map<sdbus::ObjectPath, WireIfaces>;

// A wire value as plain data; types the backend does not read become monostate.
Value plain(const sdbus::Variant& v);
Props plain(const WireProps& wire);

Err<CentralError> bluez_error(std::string text);
std::string text_of(const sdbus::Error& e);

template <class T>
std::optional<T> prop(const Props& props, const std::string& key) {
  auto it = props.find(key);
  if (it == props.end()) return std::nullopt;
  if (auto p = std::get_if<T>(&it->second)) return *p;
  return std::nullopt;
}

const Props* iface_of(const Objects& objects, const std::string& path, const std::string& iface);
std::uint8_t flags_to_properties(const std::vector<std::string>& flags);
std::optional<Uuid> uuid_of(const Props& p);
// True when `path` is an object below `parent` in BlueZ's tree.
bool under(const std::string& path, const std::string& parent);

}  // namespace velmora::ble::bluez
