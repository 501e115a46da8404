/*
 * Converts between the Bluetooth library's types and the plug-in's own models, and turns those
 * models into the JSON the page receives. Library data is first copied into plain values by
 * from_properties, the two from functions and from_central, and the to_json overloads then work on
 * these copies without touching the library. The remaining helpers order device lists, map write
 * types and print bytes for the log.
 */
#include "plugins/gattway/models.hpp"

#include <algorithm>

namespace velmora::gattway {

// The address stands in as the name until an advertised local name replaces it. Without properties
// only address, name and link state are filled, and is_bonded keeps its default in either case.
BleDevice BleDevice::from_properties(const std::string& address, const std::optional<ble::PeripheralProperties>& props,
                                     bool connected) {
  BleDevice d;
  d.address = address;
  d.name = address;
  d.is_connected = connected;
  if (props) {
    if (props->local_name) d.name = *props->local_name;
    d.rssi = props->rssi;
    d.tx_power_level = props->tx_power_level;
    d.manufacturer_data = props->manufacturer_data;
    d.service_data = props->service_data;
    d.services = props->services;
  }
  return d;
}

json to_json(const BleDevice& d) {
  json j = json::object();
  j["address"] = d.address;
  j["name"] = d.name;
  j["isConnected"] = d.is_connected;
  j["isBonded"] = d.is_bonded;
  // Starting from an explicit object makes a device without data yield {} and not null. JSON keys
  // must be strings, so the company number is written in decimal: 10 becomes "10".
  json md = json::object();
  for (const auto& [company, bytes] : d.manufacturer_data) md[std::to_string(company)] = bytes;
  j["manufacturerData"] = md;
  json sd = json::object();
  for (const auto& [uuid, bytes] : d.service_data) sd[uuid.str()] = bytes;
  j["serviceData"] = sd;
  json services = json::array();
  for (const auto& u : d.services) services.push_back(u.str());
  j["services"] = services;
  // A missing reading is sent as null, which keeps it distinct from a real 0.
  j["rssi"] = d.rssi ? json(*d.rssi) : json(nullptr);
  j["txPowerLevel"] = d.tx_power_level ? json(*d.tx_power_level) : json(nullptr);
  return j;
}

json to_json(const std::vector<BleDevice>& list) {
  json a = json::array();
  for (const auto& d : list) a.push_back(to_json(d));
  return a;
}

// Compares bytes as unsigned, because the sign of char depends on the platform. Digits come before
// capitals, so "1A" precedes "A1", and devices with equal addresses keep their order.
void sort_by_address(std::vector<BleDevice>& list) {
  std::stable_sort(list.begin(), list.end(), [](const BleDevice& a, const BleDevice& b) {
    return std::lexicographical_compare(
        a.address.begin(), a.address.end(), b.address.begin(), b.address.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
}

// Descriptors are reduced to their UUIDs.
Characteristic Characteristic::from(const ble::Characteristic& c) {
  Characteristic out;
  out.uuid = c.uuid;
  for (const auto& d : c.descriptors) out.descriptors.push_back(d.uuid);
  out.properties = c.properties;
  return out;
}

Service Service::from(const ble::Service& s) {
  Service out;
  out.uuid = s.uuid;
  for (const auto& c : s.characteristics) out.characteristics.push_back(Characteristic::from(c));
  return out;
}

// Nested arrays are created even when empty, so a service without characteristics still carries
// [].
json to_json(const std::vector<Service>& services) {
  json a = json::array();
  for (const auto& s : services) {
    json chars = json::array();
    for (const auto& c : s.characteristics) {
      json descs = json::array();
      for (const auto& d : c.descriptors) descs.push_back(d.str());
      json cj = json::object();
      cj["uuid"] = c.uuid.str();
      cj["descriptors"] = descs;
      cj["properties"] = c.properties;
      chars.push_back(cj);
    }
    json sj = json::object();
    sj["uuid"] = s.uuid.str();
    sj["characteristics"] = chars;
    a.push_back(sj);
  }
  return a;
}

// The switch has no default, so a compiler can warn when a new state is added; whatever is not
// matched reads as "Unknown".
json to_json(AdapterState s) {
  switch (s) {
    case AdapterState::Off: return "Off";
    case AdapterState::On: return "On";
    case AdapterState::Unknown: break;
  }
  return "Unknown";
}

AdapterState from_central(ble::CentralState s) {
  switch (s) {
    case ble::CentralState::PoweredOn: return AdapterState::On;
    case ble::CentralState::PoweredOff: return AdapterState::Off;
    case ble::CentralState::Unknown: break;
  }
  return AdapterState::Unknown;
}

// Anything other than WithResponse is written without one.
ble::WriteKind to_kind(WriteType w) {
  return w == WriteType::WithResponse ? ble::WriteKind::WithResponse : ble::WriteKind::WithoutResponse;
}

// Decimal values in brackets: bytes 1 and 255 give "[1, 255]", and no bytes give "[]".
std::string render_bytes(const Bytes& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(bytes[i]);
  }
  return out + "]";
}

}  // namespace velmora::gattway
