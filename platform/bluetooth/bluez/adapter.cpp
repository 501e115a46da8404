// A BlueZ adapter: org.bluez.Adapter1, its discovery and the devices below it.
#include "platform/bluetooth/bluez/adapter.hpp"

#include "platform/bluetooth/bluez/peripheral.hpp"

namespace velmora::ble::bluez {

BluezAdapter::BluezAdapter(std::shared_ptr<Bus> bus, std::string path) : bus_(std::move(bus)), path_(std::move(path)) {}

// The sender joins the listener list of the whole bus, so a stream also carries events of other
// adapters on the same connection. It ends when the bus drops its senders after losing the
// connection.
asio::awaitable<BleResult<EventStream>> BluezAdapter::events() {
  auto ends = runtime::Queue<CentralEvent>::unbounded();
  std::lock_guard lock(bus_->m);
  bus_->listeners.push_back(std::move(ends.sender));
  co_return std::move(ends.receiver);
}

// The filter is set before discovery starts, and a refused filter returns its error without
// starting anything.
asio::awaitable<BleResult<void>> BluezAdapter::start_scan(std::vector<Uuid> services) {
  std::vector<std::string> uuids;
  for (auto& u : services) uuids.push_back(u.str());
  auto filter = [uuids](sdbus::IProxy& proxy, auto done) {
    std::map<std::string, sdbus::Variant> f;
    f["Transport"] = sdbus::Variant(std::string("le"));
    f["DuplicateData"] = sdbus::Variant(true);
    // An empty list leaves the key out, so discovery is not narrowed to particular services.
    if (!uuids.empty()) f["UUIDs"] = sdbus::Variant(uuids);
    return proxy.callMethodAsync("SetDiscoveryFilter")
        .onInterface(kAdapterIface)
        .withTimeout(kCallTimeout)
        .withArguments(f)
        .uponReplyInvoke([done](const sdbus::Error* e) {
          if (e) done(bluez_error(text_of(*e)));
          else done(true);
        });
  };
  auto f = co_await bus_->request<bool>(path_, std::move(filter));
  if (!f) co_return Err<CentralError>{f.error()};
  auto r = co_await bus_->call(path_, kAdapterIface, "StartDiscovery", kCallTimeout);
  co_return r;
}

asio::awaitable<BleResult<void>> BluezAdapter::stop_scan() {
  auto r = co_await bus_->call(path_, kAdapterIface, "StopDiscovery", kCallTimeout);
  if (!r) {
    // Not scanning is what was asked for: BlueZ refuses to stop a discovery that
    // is not running.
    std::lock_guard lock(bus_->m);
    const Props* a = iface_of(bus_->objects, path_, kAdapterIface);
    // A missing Discovering property counts as true, so the error from BlueZ is kept unless the
    // mirror positively says that discovery is off.
    if (a && !prop<bool>(*a, "Discovering").value_or(true)) co_return BleResult<void>{};
  }
  co_return r;
}

// Answers from the mirror without a bus call. The lock is held throughout because both the object
// tree and the peripheral table are read.
asio::awaitable<BleResult<PeripheralList>> BluezAdapter::peripherals() {
  std::lock_guard lock(bus_->m);
  if (!iface_of(bus_->objects, path_, kAdapterIface))
    co_return bluez_error("org.freedesktop.DBus.Error.UnknownObject: " + path_ + " is gone");
  PeripheralList out;
  for (const auto& [path, ifaces] : bus_->objects) {
    auto d = ifaces.find(kDeviceIface);
    if (d == ifaces.end()) continue;
    auto adapter = prop<ObjectPathText>(d->second, "Adapter");
    // The device's own Adapter property decides when present. Otherwise the path does: a device
    // below this adapter's path is taken as its own.
    if (adapter ? adapter->path != path_ : !under(path, path_)) continue;
    // A device whose address is not known yet gives null and is left out of the list.
    if (auto p = bus_->peripheral_locked(path)) out.push_back(p);
  }
  co_return out;
}

asio::awaitable<BleResult<CentralState>> BluezAdapter::adapter_state() {
  auto r = co_await bus_->get_property(path_, kAdapterIface, "Powered");
  if (!r) co_return Err<CentralError>{r.error()};
  // A reply of another type is reported as an unknown state, not as an error.
  if (!std::holds_alternative<bool>(r.value())) co_return CentralState::Unknown;
  co_return std::get<bool>(r.value()) ? CentralState::PoweredOn : CentralState::PoweredOff;
}

}  // namespace velmora::ble::bluez
