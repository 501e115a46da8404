// A BlueZ device as a peripheral. Its notifications come through an AcquireNotify
// socket the bus thread reads, or as Value changes the mirror reports.
#include "platform/bluetooth/bluez/peripheral.hpp"

#include <algorithm>

namespace velmora::ble::bluez {

// Presents one BlueZ device as a peripheral: properties and services are read from the bus's
// mirror under bus_->m, while calls to BlueZ go through the bus and are awaited. A caller
// connects, waits in discover_services until the mirror shows the services resolved, then hands
// characteristics from services() back to read, write or subscribe, which look up their object
// paths with char_path. Notifications reach streams_ by two routes: an acquired socket, or Value
// changes matched against started_. m_ guards started_, and subscribing_ keeps subscribe and
// unsubscribe from overlapping.
BluezPeripheral::BluezPeripheral(std::shared_ptr<Bus> bus, std::string path, std::string address)
    : bus_(std::move(bus)), path_(std::move(path)), address_(std::move(address)) {}

// The sockets close on the bus thread, which alone polls them.
BluezPeripheral::~BluezPeripheral() {
  // The closure may run after this object is gone, so it captures nothing through `this`. Holding
  // streams_ keeps the address that unwatch_feeding compares from being reused for another
  // peripheral's streams.
  bus_->post([bus = bus_.get(), streams = streams_] { bus->notify_sockets().unwatch_feeding(streams.get()); });
}

asio::awaitable<BleResult<std::optional<PeripheralProperties>>> BluezPeripheral::properties() {
  // Held to the end because `d` points into the mirror. Nothing is awaited below, so the coroutine
  // does not suspend with the mutex locked.
  std::lock_guard lock(bus_->m);
  const Props* d = iface_of(bus_->objects, path_, kDeviceIface);
  if (!d) co_return bluez_error("org.freedesktop.DBus.Error.UnknownObject: " + path_ + " is gone");
  PeripheralProperties p;
  p.address = address_;
  // prop answers nullopt for a missing key or another type, so a device without RSSI, for
  // instance, leaves that field empty and the rest still filled.
  p.local_name = prop<std::string>(*d, "Name");
  p.rssi = prop<std::int16_t>(*d, "RSSI");
  p.tx_power_level = prop<std::int16_t>(*d, "TxPower");
  if (auto md = prop<std::map<std::uint16_t, Bytes>>(*d, "ManufacturerData")) p.manufacturer_data = *md;
  if (auto sd = prop<std::map<std::string, Bytes>>(*d, "ServiceData"))
    for (auto& [key, bytes] : *sd)
      if (auto u = Uuid::parse(key)) p.service_data[*u] = bytes;
  if (auto uuids = prop<std::vector<std::string>>(*d, "UUIDs"))
    for (auto& s : *uuids)
      if (auto u = Uuid::parse(s)) p.services.push_back(*u);
  co_return std::optional<PeripheralProperties>(std::move(p));
}

asio::awaitable<BleResult<bool>> BluezPeripheral::is_connected() {
  auto r = co_await bus_->get_property(path_, kDeviceIface, "Connected");
  if (!r) co_return Err<CentralError>{r.error()};
  // A reply holding anything but a bool counts as not connected, not as an error.
  co_return std::holds_alternative<bool>(r.value()) && std::get<bool>(r.value());
}

asio::awaitable<BleResult<void>> BluezPeripheral::connect() {
  auto r = co_await bus_->call(path_, kDeviceIface, "Connect", kConnectTimeout);
  co_return r;
}

asio::awaitable<BleResult<void>> BluezPeripheral::disconnect() {
  auto r = co_await bus_->call(path_, kDeviceIface, "Disconnect", kCallTimeout);
  co_return r;
}

// BlueZ resolves the services by itself once connected: wait until it has.
asio::awaitable<BleResult<void>> BluezPeripheral::discover_services() {
  auto reader = bus_->changes.reader();
  // Marking the current change as seen before looking at the mirror keeps a change that arrives
  // between the look and changed() from being missed. The loop ends when the services are
  // resolved, the device is not connected or its object has left the mirror.
  for (;;) {
    (void)reader.read_and_mark();
    {
      // Scoped so that the lock is released before the co_await: a std::mutex must be unlocked by
      // the thread that locked it, and a coroutine may resume on another.
      std::lock_guard lock(bus_->m);
      const Props* d = iface_of(bus_->objects, path_, kDeviceIface);
      if (!d) co_return bluez_error("org.freedesktop.DBus.Error.UnknownObject: " + path_ + " is gone");
      if (!prop<bool>(*d, "Connected").value_or(false))
        co_return bluez_error("org.bluez.Error.NotConnected: Not Connected");
      if (prop<bool>(*d, "ServicesResolved").value_or(false)) co_return BleResult<void>{};
    }
    co_await reader.changed();
  }
}

std::vector<Service> BluezPeripheral::services() const {
  std::lock_guard lock(bus_->m);
  return services_locked();
}

asio::awaitable<BleResult<Bytes>> BluezPeripheral::read(const Characteristic& c) {
  auto path = char_path(c);
  if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
  // The closure issues the call and returns its pending handle; the reply handler passes either
  // the error or the bytes to `done`, which completes the awaited request below.
  auto start = [](sdbus::IProxy& proxy, auto done) {
    return proxy.callMethodAsync("ReadValue")
        .onInterface(kGattCharIface)
        .withTimeout(kCallTimeout)
        .withArguments(std::map<std::string, sdbus::Variant>{})
        .uponReplyInvoke([done](const sdbus::Error* e, std::vector<std::uint8_t> value) {
          if (e) done(bluez_error(text_of(*e)));
          else done(std::move(value));
        });
  };
  auto r = co_await bus_->request<Bytes>(*path, std::move(start));
  co_return r;
}

asio::awaitable<BleResult<void>> BluezPeripheral::write(const Characteristic& c, Bytes data, WriteKind kind) {
  auto path = char_path(c);
  if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
  // BlueZ's "request" is a write the device acknowledges, "command" one it does not, so success
  // for a command does not show that the device received the data.
  const std::string type = kind == WriteKind::WithResponse ? "request" : "command";
  auto start = [data = std::move(data), type](sdbus::IProxy& proxy, auto done) {
    std::map<std::string, sdbus::Variant> options;
    options["type"] = sdbus::Variant(type);
    return proxy.callMethodAsync("WriteValue")
        .onInterface(kGattCharIface)
        .withTimeout(kCallTimeout)
        .withArguments(data, options)
        .uponReplyInvoke([done](const sdbus::Error* e) {
          if (e) done(bluez_error(text_of(*e)));
          else done(true);
        });
  };
  auto r = co_await bus_->request<bool>(*path, std::move(start));
  if (!r) co_return Err<CentralError>{r.error()};
  co_return BleResult<void>{};
}

// Notifications come through AcquireNotify's socket when the characteristic offers
// one (D-Bus signals may merge or drop values at high rates), else as Value changes.
asio::awaitable<BleResult<void>> BluezPeripheral::subscribe(const Characteristic& c) {
  auto path = char_path(c);
  if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
  // One subscription change at a time: BlueZ refuses a second AcquireNotify while
  // the first is pending, and a concurrent caller must find the first one's socket.
  auto serial = co_await subscribing_.lock();
  bool acquire = false;
  {
    std::lock_guard lock(bus_->m);
    // The property's presence decides, not its value: count() is 1 even while NotifyAcquired holds
    // false.
    if (const Props* p = iface_of(bus_->objects, *path, kGattCharIface)) acquire = p->count("NotifyAcquired") > 0;
  }
  {
    std::lock_guard lock(m_);
    // Already started through StartNotify: a repeated subscribe succeeds without a second call.
    if (started_.count(*path)) co_return BleResult<void>{};
  }
  if (acquire) {
    Bus* bus = bus_.get();  // alive: both closures run on the bus's own thread
    auto start = [bus, path = *path, c, streams = streams_](sdbus::IProxy& proxy,
                                                            auto done) -> sdbus::PendingAsyncCall {
      // An earlier subscribe already reads the socket: share it.
      if (bus->notify_sockets().watching(path)) {
        done(true);
        return {};
      }
      // The reply's last argument is the MTU, unused here because the table reads into a buffer
      // for the largest one. release() takes the descriptor out of the UnixFd, whose destructor
      // would otherwise close it while the table polls it.
      return proxy.callMethodAsync("AcquireNotify")
          .onInterface(kGattCharIface)
          .withTimeout(kCallTimeout)
          .withArguments(std::map<std::string, sdbus::Variant>{})
          .uponReplyInvoke([bus, path, c, streams, done](const sdbus::Error* e, sdbus::UnixFd fd, std::uint16_t) {
            if (e) return done(bluez_error(text_of(*e)));
            // Read from this reply on, before the bus thread handles any later message:
            // a link drop reported after it finds the socket and closes it.
            bus->notify_sockets().watch(path, fd.release(), c, streams);
            // Answered after the table holds the socket, so the next subscribe to get the lock
            // finds it through watching().
            done(true);
          });
    };
    auto r = co_await bus_->request<bool>(*path, std::move(start));
    if (!r) co_return Err<CentralError>{r.error()};
    co_return BleResult<void>{};
  }
  {
    std::lock_guard lock(m_);
    started_[*path] = c;  // before the call: the first values may come before its answer
  }
  auto r = co_await bus_->call(*path, kGattCharIface, "StartNotify", kCallTimeout);
  // Without this removal the next subscribe would find the path in started_ and report success
  // although BlueZ had refused.
  if (!r) {
    std::lock_guard lock(m_);
    started_.erase(*path);
  }
  co_return r;
}

asio::awaitable<BleResult<void>> BluezPeripheral::unsubscribe(const Characteristic& c) {
  auto path = char_path(c);
  if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
  auto serial = co_await subscribing_.lock();
  // Closing the socket ends the notifications. (Named, not a temporary inside the
  // co_await: GCC 12 destroys such temporaries twice.)
  auto close_socket = [bus = bus_.get(), path = *path] { return bus->notify_sockets().unwatch(path); };
  const bool closed = co_await bus_->run<bool>(std::move(close_socket));
  // True means the characteristic used the socket route, which has no started_ entry and needs no
  // StopNotify.
  if (closed) co_return BleResult<void>{};
  {
    std::lock_guard lock(m_);
    // Removed before the call, so values arriving while StopNotify is pending are dropped, and the
    // entry stays gone even if the call fails.
    started_.erase(*path);
  }
  auto r = co_await bus_->call(*path, kGattCharIface, "StopNotify", kCallTimeout);
  co_return r;
}

// Each call opens a separate queue that gets what is pushed from then on; open it before
// subscribing to receive the first values.
asio::awaitable<BleResult<NotificationStream>> BluezPeripheral::notifications() { co_return streams_->open(); }

void BluezPeripheral::on_value(const std::string& char_path, Bytes value) {
  std::optional<Notification> n;
  {
    std::lock_guard lock(m_);
    auto it = started_.find(char_path);
    // Paths without a StartNotify subscription are dropped here. That includes characteristics
    // read through a socket, whose values would otherwise be delivered twice.
    if (it == started_.end()) return;
    n = Notification{it->second.uuid, it->second.service_uuid, std::move(value)};
  }
  // Pushed after m_ is released, so m_ and the streams' own mutex are not held together.
  streams_->push(*n);
}

void BluezPeripheral::on_link_down() {
  {
    std::lock_guard lock(m_);
    // Forgotten with the link, so that a subscribe after reconnecting calls StartNotify again
    // instead of returning early.
    started_.clear();
  }
  streams_->close_all();  // this link's streams end
}

// The caller must hold bus_->m, as the loops keep references into the mirror. Each level scans the
// whole map for paths below its parent: a service such as dev_X/service0010, then its char0011,
// then desc0013.
std::vector<Service> BluezPeripheral::services_locked() const {
  std::vector<Service> out;
  const Props* d = iface_of(bus_->objects, path_, kDeviceIface);
  // Empty until BlueZ has resolved the services, so a half-filled tree is not reported.
  if (!d || !prop<bool>(*d, "ServicesResolved").value_or(false)) return out;
  for (const auto& [spath, sifaces] : bus_->objects) {
    if (!under(spath, path_)) continue;
    auto si = sifaces.find(kGattServiceIface);
    if (si == sifaces.end()) continue;
    auto suuid = uuid_of(si->second);
    // A service without a readable UUID is skipped along with everything below it.
    if (!suuid) continue;
    Service s{*suuid, prop<bool>(si->second, "Primary").value_or(true), {}};
    for (const auto& [cpath, cifaces] : bus_->objects) {
      if (!under(cpath, spath)) continue;
      auto ci = cifaces.find(kGattCharIface);
      if (ci == cifaces.end()) continue;
      auto cuuid = uuid_of(ci->second);
      if (!cuuid) continue;
      Characteristic c{
          *cuuid,
          *suuid,
          flags_to_properties(prop<std::vector<std::string>>(ci->second, "Flags").value_or(std::vector<std::string>{})),
          {}};
      for (const auto& [dpath, difaces] : bus_->objects) {
        if (!under(dpath, cpath)) continue;
        auto di = difaces.find(kGattDescIface);
        if (di == difaces.end()) continue;
        if (auto duuid = uuid_of(di->second)) c.descriptors.push_back(Descriptor{*duuid, *suuid, *cuuid});
      }
      std::sort(c.descriptors.begin(), c.descriptors.end());
      s.characteristics.push_back(std::move(c));
    }
    std::sort(s.characteristics.begin(), s.characteristics.end());
    out.push_back(std::move(s));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Returns a copy of the path, usable after the lock is released. When two characteristics share
// both UUIDs, the first in path order is chosen.
std::optional<std::string> BluezPeripheral::char_path(const Characteristic& c) const {
  std::lock_guard lock(bus_->m);
  for (const auto& [cpath, cifaces] : bus_->objects) {
    if (!under(cpath, path_)) continue;
    auto ci = cifaces.find(kGattCharIface);
    if (ci == cifaces.end() || uuid_of(ci->second) != c.uuid) continue;
    // The same characteristic UUID may occur in several services, so the owning service's UUID
    // must match as well.
    auto spath = prop<ObjectPathText>(ci->second, "Service");
    if (!spath) continue;
    const Props* s = iface_of(bus_->objects, spath->path, kGattServiceIface);
    if (s && uuid_of(*s) == c.service_uuid) return cpath;
  }
  return std::nullopt;
}

}  // namespace velmora::ble::bluez
