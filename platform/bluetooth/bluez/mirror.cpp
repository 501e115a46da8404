// The mirror of BlueZ's objects, kept current from its signals on the bus thread, and
// the peripheral objects handed out for its devices.
#include "platform/bluetooth/bluez/bus.hpp"
#include "platform/bluetooth/bluez/peripheral.hpp"
#include "platform/core/log.hpp"

namespace velmora::ble::bluez {

// The caller holds m. While someone still holds the peripheral of a path, further calls return
// that same object; the table's weak pointer does not keep it alive. Null means the path is no
// device or has no address yet.
std::shared_ptr<BluezPeripheral> Bus::peripheral_locked(const std::string& path) {
  auto& weak = peripherals[path];
  if (auto p = weak.lock()) return p;
  const Props* d = iface_of(objects, path, kDeviceIface);
  if (!d) return nullptr;
  auto address = prop<std::string>(*d, "Address");
  if (!address) return nullptr;
  auto p = std::make_shared<BluezPeripheral>(shared_from_this(), path, *address);
  weak = p;
  return p;
}

void Bus::on_object_manager(sdbus::Message& msg) {
  try {
    sdbus::ObjectPath path;
    if (msg.getMemberName() == "InterfacesAdded") {
      WireIfaces added;
      msg >> path >> added;
      std::lock_guard lock(m);
      auto& entry = objects[path];
      // An announced interface replaces the mirrored one whole, so properties from an earlier life
      // of the same path do not linger.
      for (auto& [iface, props] : added) entry[iface] = plain(props);
      if (added.count(kDeviceIface))
        if (auto addr = prop<std::string>(entry[kDeviceIface], "Address"))
          emit_locked(CentralEvent{CentralEvent::Kind::DeviceDiscovered, *addr});
    } else if (msg.getMemberName() == "InterfacesRemoved") {
      std::vector<std::string> removed;
      msg >> path >> removed;
      std::lock_guard lock(m);
      auto it = objects.find(path);
      if (it != objects.end()) {
        for (auto& iface : removed) it->second.erase(iface);
        // An object leaves the mirror only with its last interface; losing one of several keeps
        // the rest.
        if (it->second.empty()) objects.erase(it);
      }
    }
  } catch (const sdbus::Error& e) {
    log::warn("BlueZ signal not understood: {}", text_of(e));
    return;
  }
  // Reached after the guards above have released m. A signal that could not be read returns
  // earlier and announces no change.
  changed_.send(0);
}

void Bus::on_properties_changed(sdbus::Message& msg) {
  std::string iface;
  WireProps wire;
  std::vector<std::string> invalidated;
  try {
    msg >> iface >> wire >> invalidated;
  } catch (const sdbus::Error& e) {
    log::warn("BlueZ signal not understood: {}", text_of(e));
    return;
  }
  const std::string path = msg.getPath();
  Props props = plain(wire);
  bool went_down = false;
  // These carry the outcome out of the locked block. The peripheral is called only after m is
  // released, because a handler that took m inside it would deadlock.
  std::shared_ptr<BluezPeripheral> link_down;
  std::shared_ptr<BluezPeripheral> value_target;
  Bytes value;
  {
    std::lock_guard lock(m);
    auto& entry = objects[path][iface];
    // Read before the merge, which overwrites the old state needed to recognise a transition.
    const bool was_connected = prop<bool>(entry, "Connected").value_or(false);
    for (auto& [k, v] : props) entry[k] = v;
    for (auto& k : invalidated) entry.erase(k);
    if (iface == kDeviceIface) {
      auto addr = prop<std::string>(entry, "Address").value_or("");
      auto connected = prop<bool>(props, "Connected");
      // Only a real change counts as connecting or disconnecting. Connected=true on a device
      // already mirrored as connected is reported as an ordinary update.
      if (connected && *connected != was_connected) {
        if (!*connected) {
          went_down = true;
          auto w = peripherals.find(path);
          if (w != peripherals.end()) link_down = w->second.lock();
        }
        emit_locked(CentralEvent{
            *connected ? CentralEvent::Kind::DeviceConnected : CentralEvent::Kind::DeviceDisconnected, addr});
      } else {
        emit_locked(CentralEvent{CentralEvent::Kind::DeviceUpdated, addr});
      }
    } else if (iface == kAdapterIface) {
      if (auto powered = prop<bool>(props, "Powered"))
        emit_locked(CentralEvent{CentralEvent::Kind::StateUpdate, "",
                                 *powered ? CentralState::PoweredOn : CentralState::PoweredOff});
    } else if (iface == kGattCharIface) {
      // Looks in the changed properties, not the merged entry, so a signal about something else
      // does not deliver the old value again.
      if (auto v = prop<Bytes>(props, "Value")) {
        // The owner is found by path: a characteristic at /a/dev_1/service1/char2 belongs to the
        // peripheral at /a/dev_1. The target stays null when nobody holds that peripheral any
        // more.
        for (auto& [ppath, weak] : peripherals)
          if (under(path, ppath)) value_target = weak.lock();
        value = std::move(*v);
      }
    }
  }
  changed_.send(0);
  // Here, in the order of BlueZ's messages: a socket an AcquireNotify reply handed over
  // just before the link dropped is closed with the others, never left behind.
  if (went_down) sockets_.unwatch_under(path);
  if (link_down) link_down->on_link_down();
  if (value_target) value_target->on_value(path, std::move(value));
}

}  // namespace velmora::ble::bluez
