// Reading BlueZ's property values into plain data.
#include "platform/bluetooth/bluez/props.hpp"

#include "platform/bluetooth/bluez/manager.hpp"

namespace velmora::ble::bluez {

// Converts sd-bus variants into plain values and provides the lookups used on the resulting maps.
// plain() chooses the C++ type from the D-Bus signature, and prop<T> later finds a value when T is
// exactly the stored type. The lookups take no lock themselves, so callers reading the shared
// mirror must hold its lock.
Value plain(const sdbus::Variant& v) {
  try {
    const std::string t = v.peekValueType();
    if (t == "b") return v.get<bool>();
    if (t == "n") return v.get<std::int16_t>();
    if (t == "q") return v.get<std::uint16_t>();
    if (t == "u") return v.get<std::uint32_t>();
    if (t == "s") return v.get<std::string>();
    if (t == "o") return ObjectPathText{v.get<sdbus::ObjectPath>()};
    if (t == "as") return v.get<std::vector<std::string>>();
    if (t == "ay") return v.get<std::vector<std::uint8_t>>();
    if (t == "a{qv}") {
      std::map<std::uint16_t, Bytes> out;
      for (auto& [k, inner] : v.get<std::map<std::uint16_t, sdbus::Variant>>())
        if (inner.peekValueType() == "ay") out[k] = inner.get<std::vector<std::uint8_t>>();
      return out;
    }
    if (t == "a{sv}") {
      std::map<std::string, Bytes> out;
      for (auto& [k, inner] : v.get<std::map<std::string, sdbus::Variant>>())
        if (inner.peekValueType() == "ay") out[k] = inner.get<std::vector<std::uint8_t>>();
      return out;
    }
  } catch (const sdbus::Error&) {
  }
  // Reached for an unlisted signature or a failed extraction. The key still lands in Props, so
  // count() sees it while prop<T> answers nullopt.
  return std::monostate{};
}

Props plain(const WireProps& wire) {
  Props out;
  for (const auto& [k, v] : wire) out[k] = plain(v);
  return out;
}

Err<CentralError> bluez_error(std::string text) { return central_error(kLibrary, std::move(text)); }

std::string text_of(const sdbus::Error& e) {
  return e.getMessage().empty() ? e.getName() : e.getName() + ": " + e.getMessage();
}

// The pointer leads into `objects` and is valid while that entry stays in place; nullptr means the
// path or the interface is missing.
const Props* iface_of(const Objects& objects, const std::string& path, const std::string& iface) {
  auto o = objects.find(path);
  if (o == objects.end()) return nullptr;
  auto i = o->second.find(iface);
  return i == o->second.end() ? nullptr : &i->second;
}

std::uint8_t flags_to_properties(const std::vector<std::string>& flags) {
  static const std::map<std::string, std::uint8_t> bits = {
      {"broadcast", property::kBroadcast},
      {"read", property::kRead},
      {"write-without-response", property::kWriteWithoutResponse},
      {"write", property::kWrite},
      {"notify", property::kNotify},
      {"indicate", property::kIndicate},
      {"authenticated-signed-writes", property::kAuthenticatedSignedWrites},
      {"extended-properties", property::kExtendedProperties},
  };
  // Known flags are OR-ed together, so "read" and "notify" give kRead | kNotify; unknown names add
  // nothing.
  std::uint8_t out = 0;
  for (const auto& f : flags)
    if (auto it = bits.find(f); it != bits.end()) out |= it->second;
  return out;
}

std::optional<Uuid> uuid_of(const Props& p) {
  auto s = prop<std::string>(p, "UUID");
  return s ? Uuid::parse(*s) : std::nullopt;
}

bool under(const std::string& path, const std::string& parent) {
  // The slash check keeps siblings apart: /a/dev_10 starts with /a/dev_1 but is not below it. A
  // path is not under itself either.
  return path.size() > parent.size() && path.compare(0, parent.size(), parent) == 0 && path[parent.size()] == '/';
}

}  // namespace velmora::ble::bluez
