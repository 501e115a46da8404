#include "platform/bluetooth/bluez/manager.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <deque>
#include <functional>
#include <thread>
#include <variant>
#include <time.h>

#include <sdbus-c++/sdbus-c++.h>

#include <asio/use_awaitable.hpp>

#include "platform/core/log.hpp"
#include "platform/runtime/mutex.hpp"
#include "platform/runtime/pending.hpp"
#include "platform/runtime/watch.hpp"

namespace velmora::ble::bluez {

namespace {

constexpr const char* kService = "org.bluez";
constexpr const char* kAdapterIface = "org.bluez.Adapter1";
constexpr const char* kDeviceIface = "org.bluez.Device1";
constexpr const char* kGattServiceIface = "org.bluez.GattService1";
constexpr const char* kGattCharIface = "org.bluez.GattCharacteristic1";
constexpr const char* kGattDescIface = "org.bluez.GattDescriptor1";
constexpr const char* kPropsIface = "org.freedesktop.DBus.Properties";
constexpr const char* kObjectManagerIface = "org.freedesktop.DBus.ObjectManager";
constexpr std::chrono::seconds kCallTimeout{10};
constexpr std::chrono::seconds kConnectTimeout{30};

// Property values as plain C++ data. sd-bus objects (messages, variants) never leave
// the bus thread: sd-bus is not thread-safe.
struct ObjectPathText {
  std::string path;
};
using Value = std::variant<std::monostate, bool, std::int16_t, std::uint16_t, std::uint32_t, std::string,
                           ObjectPathText, std::vector<std::string>, Bytes, std::map<std::uint16_t, Bytes>,
                           std::map<std::string, Bytes>>;
using Props = std::map<std::string, Value>;
using Ifaces = std::map<std::string, Props>;
using Objects = std::map<std::string, Ifaces>;

using WireProps = std::map<std::string, sdbus::Variant>;
using WireIfaces = std::map<std::string, WireProps>;
using WireObjects = std::map<sdbus::ObjectPath, WireIfaces>;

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

template <class T>
std::optional<T> prop(const Props& props, const std::string& key) {
  auto it = props.find(key);
  if (it == props.end()) return std::nullopt;
  if (auto p = std::get_if<T>(&it->second)) return *p;
  return std::nullopt;
}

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
  return path.size() > parent.size() && path.compare(0, parent.size(), parent) == 0 && path[parent.size()] == '/';
}

std::uint64_t monotonic_usec() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

class BluezPeripheral;
class BluezAdapter;

// One connection to the system bus, driven by a thread of its own that alone touches
// sd-bus, with a plain mirror of BlueZ's objects kept current from its signals.
class Bus : public std::enable_shared_from_this<Bus> {
 public:
  using Done = std::function<void()>;

  ~Bus() {
    post(nullptr);
    if (thread_.joinable()) {
      if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
      else thread_.join();
    }
    if (wake_ >= 0) ::close(wake_);
  }

  // Connects and starts the bus thread; the text of the failure otherwise.
  std::optional<std::string> open() {
    try {
      conn_ = sdbus::createSystemBusConnection();
    } catch (const sdbus::Error& e) {
      return text_of(e);
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::weak_ptr<Bus> weak = weak_from_this();
    try {
      slots_.push_back(conn_->addMatch(
          "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.ObjectManager'", [weak](sdbus::Message& msg) {
            if (auto b = weak.lock()) b->on_object_manager(msg);
          }));
      slots_.push_back(conn_->addMatch(
          "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'",
          [weak](sdbus::Message& msg) {
            if (auto b = weak.lock()) b->on_properties_changed(msg);
          }));
    } catch (const sdbus::Error& e) {
      return text_of(e);
    }
    thread_ = std::thread([this] { loop(); });
    return std::nullopt;
  }

  // Runs `fn` on the bus thread (at once, here, once the connection is lost).
  void post(std::function<void()> fn) {
    {
      std::lock_guard lock(queue_m_);
      if (!fn) {
        stopping_ = true;
      } else if (!lost_) {
        queue_.push_back(std::move(fn));
        fn = nullptr;
      }
    }
    if (fn) {
      fn();
      return;
    }
    std::uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }

  // A method call. `start` runs on the bus thread with the proxy and a completion
  // function that must be called (on the bus thread) exactly once with plain data.
  template <class R, class Start>
  asio::awaitable<BleResult<R>> request(std::string path, Start start) {
    using Out = std::optional<BleResult<R>>;
    struct Shared {
      sdbus::PendingAsyncCall call;
    };
    auto shared = std::make_shared<Shared>();
    auto self = shared_from_this();
    // The closure runs on the bus thread and holds the bus weakly: the bus must never
    // be destroyed there. The waiting caller keeps it alive.
    auto park = [self, path, start = std::move(start), shared](std::shared_ptr<runtime::Pending<Out>> p) mutable {
      self->post([self = self.get(), path, start = std::move(start), shared, p]() mutable {
        auto fail = [p](std::string text) {
          Out out(bluez_error(std::move(text)));
          p->complete({}, std::move(out));
        };
        if (self->lost()) return fail(kLost);
        const std::uint64_t id = self->next_id_++;
        // A lost connection answers every call still waiting.
        self->outstanding_[id] = [fail] { fail(kLost); };
        auto done = [p, self, id](BleResult<R> r) {
          self->outstanding_.erase(id);
          Out out(std::move(r));
          p->complete({}, std::move(out));
        };
        try {
          shared->call = start(self->proxy(path), std::move(done));
        } catch (const sdbus::Error& e) {
          self->outstanding_.erase(id);
          fail(text_of(e));
        }
      });
    };
    auto forget = [self, shared](const auto&) {
      self->post([shared] { shared->call.cancel(); });
    };
    auto result = co_await runtime::suspend<Out>(asio::use_awaitable, std::move(park), std::move(forget));
    co_return std::move(*result);
  }

  // A call without results.
  asio::awaitable<BleResult<void>> call(std::string path, std::string iface, std::string method,
                                        std::chrono::microseconds timeout) {
    auto start = [iface, method, timeout](sdbus::IProxy& proxy, auto done) {
      return proxy.callMethodAsync(method).onInterface(iface).withTimeout(timeout).uponReplyInvoke(
          [done](const sdbus::Error* e) {
            if (e) done(bluez_error(text_of(*e)));
            else done(true);
          });
    };
    auto r = co_await request<bool>(std::move(path), std::move(start));
    if (!r) co_return Err<CentralError>{r.error()};
    co_return BleResult<void>{};
  }

  asio::awaitable<BleResult<Value>> get_property(std::string path, std::string iface, std::string name) {
    auto start = [iface, name](sdbus::IProxy& proxy, auto done) {
      return proxy.callMethodAsync("Get").onInterface(kPropsIface).withTimeout(kCallTimeout).withArguments(iface, name)
          .uponReplyInvoke([done](const sdbus::Error* e, sdbus::Variant v) {
            if (e) done(bluez_error(text_of(*e)));
            else done(plain(v));
          });
    };
    auto r = co_await request<Value>(std::move(path), std::move(start));
    co_return r;
  }

  // Loads BlueZ's object tree into the mirror.
  asio::awaitable<BleResult<void>> load_objects() {
    Bus* self = this;  // alive: this call's caller holds it
    auto start = [self](sdbus::IProxy& proxy, auto done) {
      return proxy.callMethodAsync("GetManagedObjects").onInterface(kObjectManagerIface).withTimeout(kCallTimeout)
          .uponReplyInvoke([self, done](const sdbus::Error* e, WireObjects objects) {
            if (e) return done(bluez_error(text_of(*e)));
            std::lock_guard lock(self->m);
            // Signals that arrived meanwhile are newer than the snapshot: keep them.
            for (auto& [path, ifaces] : objects) {
              auto& entry = self->objects[path];
              for (auto& [iface, props] : ifaces)
                if (!entry.count(iface)) entry[iface] = plain(props);
            }
            done(true);
          });
    };
    auto r = co_await request<bool>("/", std::move(start));
    if (!r) co_return Err<CentralError>{r.error()};
    co_return BleResult<void>{};
  }

  std::mutex m;  // guards everything below
  Objects objects;
  runtime::Watch<std::uint64_t> changes{0};
  std::vector<runtime::Queue<CentralEvent>::Sender> listeners;
  std::map<std::string, std::weak_ptr<BluezPeripheral>> peripherals;
  std::map<std::string, std::shared_ptr<BluezAdapter>> adapters;

  std::shared_ptr<BluezPeripheral> peripheral_locked(const std::string& path);

 private:
  void loop() {
    for (;;) {
      try {
        while (conn_->processPendingRequest()) {
        }
      } catch (const sdbus::Error& e) {
        log::error("BlueZ connection lost: {}", text_of(e));
        fail_all();
        return;
      }
      auto pd = conn_->getEventLoopPollData();
      int timeout = -1;
      if (pd.timeout_usec != UINT64_MAX) {
        const auto now = monotonic_usec();
        timeout = pd.timeout_usec <= now ? 0 : static_cast<int>(std::min<std::uint64_t>((pd.timeout_usec - now + 999) / 1000, 60'000));
      }
      pollfd fds[2] = {{pd.fd, pd.events, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
        fail_all();
        return;
      }
      if (fds[1].revents & POLLIN) {
        std::uint64_t n;
        (void)!::read(wake_, &n, sizeof n);
      }
      std::deque<std::function<void()>> work;
      bool stop;
      {
        std::lock_guard lock(queue_m_);
        work.swap(queue_);
        stop = stopping_;
      }
      for (auto& fn : work) fn();
      if (stop) {
        proxies_.clear();
        slots_.clear();
        conn_.reset();
        return;
      }
    }
  }
  bool lost() {
    std::lock_guard lock(queue_m_);
    return lost_;
  }
  // The connection is gone: waiting calls fail, event streams end, and later calls
  // fail at once.
  void fail_all() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard lock(queue_m_);
      lost_ = true;
      work.swap(queue_);
    }
    for (auto& fn : work) fn();
    auto outstanding = std::move(outstanding_);
    outstanding_.clear();
    for (auto& [_, fail] : outstanding) fail();
    std::lock_guard lock(m);
    listeners.clear();
  }

  sdbus::IProxy& proxy(const std::string& path) {
    auto& p = proxies_[path];
    if (!p) p = sdbus::createProxy(*conn_, kService, path);
    return *p;
  }

  void emit_locked(CentralEvent e) {
    std::erase_if(listeners, [&](auto& l) {
      return l.try_send(e) == runtime::Queue<CentralEvent>::Sender::Push::Closed;
    });
  }

  void on_object_manager(sdbus::Message& msg);
  void on_properties_changed(sdbus::Message& msg);

  std::unique_ptr<sdbus::IConnection> conn_;
  std::vector<sdbus::Slot> slots_;
  std::map<std::string, std::unique_ptr<sdbus::IProxy>> proxies_;
  std::thread thread_;
  int wake_ = -1;
  std::mutex queue_m_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool lost_ = false;  // under queue_m_
  // Calls waiting for their answer, by number; bus thread only.
  std::map<std::uint64_t, std::function<void()>> outstanding_;
  std::uint64_t next_id_ = 0;
  static constexpr const char* kLost = "org.freedesktop.DBus.Error.Disconnected: the connection to the bus was lost";
  runtime::Watch<std::uint64_t>::Writer changed_ = changes.writer();
};

// --- peripheral --------------------------------------------------------------

class BluezPeripheral final : public Peripheral, public std::enable_shared_from_this<BluezPeripheral> {
 public:
  BluezPeripheral(std::shared_ptr<Bus> bus, std::string path, std::string address)
      : bus_(std::move(bus)), path_(std::move(path)), address_(std::move(address)) {}
  ~BluezPeripheral() override { stop_readers(); }

  std::string id() const override { return address_; }
  std::string address() const override { return address_; }

  asio::awaitable<BleResult<std::optional<PeripheralProperties>>> properties() override {
    std::lock_guard lock(bus_->m);
    const Props* d = iface_of(bus_->objects, path_, kDeviceIface);
    if (!d) co_return bluez_error("org.freedesktop.DBus.Error.UnknownObject: " + path_ + " is gone");
    PeripheralProperties p;
    p.address = address_;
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

  asio::awaitable<BleResult<bool>> is_connected() override {
    auto r = co_await bus_->get_property(path_, kDeviceIface, "Connected");
    if (!r) co_return Err<CentralError>{r.error()};
    co_return std::holds_alternative<bool>(r.value()) && std::get<bool>(r.value());
  }

  asio::awaitable<BleResult<void>> connect() override {
    auto r = co_await bus_->call(path_, kDeviceIface, "Connect", kConnectTimeout);
    co_return r;
  }

  asio::awaitable<BleResult<void>> disconnect() override {
    auto r = co_await bus_->call(path_, kDeviceIface, "Disconnect", kCallTimeout);
    co_return r;
  }

  // BlueZ resolves the services by itself once connected: wait until it has.
  asio::awaitable<BleResult<void>> discover_services() override {
    auto reader = bus_->changes.reader();
    for (;;) {
      (void)reader.read_and_mark();
      {
        std::lock_guard lock(bus_->m);
        const Props* d = iface_of(bus_->objects, path_, kDeviceIface);
        if (!d) co_return bluez_error("org.freedesktop.DBus.Error.UnknownObject: " + path_ + " is gone");
        if (!prop<bool>(*d, "Connected").value_or(false)) co_return bluez_error("org.bluez.Error.NotConnected: Not Connected");
        if (prop<bool>(*d, "ServicesResolved").value_or(false)) co_return BleResult<void>{};
      }
      co_await reader.changed();
    }
  }

  std::vector<Service> services() const override {
    std::lock_guard lock(bus_->m);
    return services_locked();
  }

  asio::awaitable<BleResult<Bytes>> read(const Characteristic& c) override {
    auto path = char_path(c);
    if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
    auto start = [](sdbus::IProxy& proxy, auto done) {
      return proxy.callMethodAsync("ReadValue").onInterface(kGattCharIface).withTimeout(kCallTimeout)
          .withArguments(std::map<std::string, sdbus::Variant>{})
          .uponReplyInvoke([done](const sdbus::Error* e, std::vector<std::uint8_t> value) {
            if (e) done(bluez_error(text_of(*e)));
            else done(std::move(value));
          });
    };
    auto r = co_await bus_->request<Bytes>(*path, std::move(start));
    co_return r;
  }

  asio::awaitable<BleResult<void>> write(const Characteristic& c, Bytes data, WriteKind kind) override {
    auto path = char_path(c);
    if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
    const std::string type = kind == WriteKind::WithResponse ? "request" : "command";
    auto start = [data = std::move(data), type](sdbus::IProxy& proxy, auto done) {
      std::map<std::string, sdbus::Variant> options;
      options["type"] = sdbus::Variant(type);
      return proxy.callMethodAsync("WriteValue").onInterface(kGattCharIface).withTimeout(kCallTimeout)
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
  asio::awaitable<BleResult<void>> subscribe(const Characteristic& c) override {
    auto path = char_path(c);
    if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
    // One subscription change at a time: BlueZ refuses a second AcquireNotify while
    // the first is pending, and a concurrent caller must find the first one's socket.
    auto serial = co_await subscribing_.lock();
    bool acquire = false;
    {
      std::lock_guard lock(bus_->m);
      if (const Props* p = iface_of(bus_->objects, *path, kGattCharIface)) acquire = p->count("NotifyAcquired") > 0;
    }
    {
      std::lock_guard lock(m_);
      if (readers_.count(*path) || started_.count(*path)) co_return BleResult<void>{};
    }
    if (acquire) {
      auto start = [](sdbus::IProxy& proxy, auto done) {
        return proxy.callMethodAsync("AcquireNotify").onInterface(kGattCharIface).withTimeout(kCallTimeout)
            .withArguments(std::map<std::string, sdbus::Variant>{})
            .uponReplyInvoke([done](const sdbus::Error* e, sdbus::UnixFd fd, std::uint16_t) {
              if (e) done(bluez_error(text_of(*e)));
              else done(fd.release());
            });
      };
      auto fd = co_await bus_->request<int>(*path, std::move(start));
      if (!fd) co_return Err<CentralError>{fd.error()};
      start_reader(*path, fd.value(), c);
      co_return BleResult<void>{};
    }
    {
      std::lock_guard lock(m_);
      started_[*path] = c;  // before the call: the first values may come before its answer
    }
    auto r = co_await bus_->call(*path, kGattCharIface, "StartNotify", kCallTimeout);
    if (!r) {
      std::lock_guard lock(m_);
      started_.erase(*path);
    }
    co_return r;
  }

  asio::awaitable<BleResult<void>> unsubscribe(const Characteristic& c) override {
    auto path = char_path(c);
    if (!path) co_return bluez_error("org.bluez.Error.DoesNotExist: characteristic " + c.uuid.str() + " not found");
    auto serial = co_await subscribing_.lock();
    if (stop_reader(*path)) co_return BleResult<void>{};  // closing the socket ends the notifications
    {
      std::lock_guard lock(m_);
      started_.erase(*path);
    }
    auto r = co_await bus_->call(*path, kGattCharIface, "StopNotify", kCallTimeout);
    co_return r;
  }

  asio::awaitable<BleResult<NotificationStream>> notifications() override {
    auto ends = runtime::Queue<Notification>::unbounded();
    std::lock_guard lock(m_);
    streams_.push_back(std::move(ends.sender));
    co_return std::move(ends.receiver);
  }

  // From the bus thread.
  void on_value(const std::string& char_path, Bytes value) {
    std::lock_guard lock(m_);
    auto it = started_.find(char_path);
    if (it == started_.end()) return;
    push_locked(Notification{it->second.uuid, it->second.service_uuid, std::move(value)});
  }
  void on_link_down() {
    stop_readers();
    std::lock_guard lock(m_);
    started_.clear();
    streams_.clear();  // this link's streams end
  }
 private:
  struct Reader {
    int fd = -1;
    int stop = -1;
    std::thread thread;
  };

  std::vector<Service> services_locked() const {
    std::vector<Service> out;
    const Props* d = iface_of(bus_->objects, path_, kDeviceIface);
    if (!d || !prop<bool>(*d, "ServicesResolved").value_or(false)) return out;
    for (const auto& [spath, sifaces] : bus_->objects) {
      if (!under(spath, path_)) continue;
      auto si = sifaces.find(kGattServiceIface);
      if (si == sifaces.end()) continue;
      auto suuid = uuid_of(si->second);
      if (!suuid) continue;
      Service s{*suuid, prop<bool>(si->second, "Primary").value_or(true), {}};
      for (const auto& [cpath, cifaces] : bus_->objects) {
        if (!under(cpath, spath)) continue;
        auto ci = cifaces.find(kGattCharIface);
        if (ci == cifaces.end()) continue;
        auto cuuid = uuid_of(ci->second);
        if (!cuuid) continue;
        Characteristic c{*cuuid, *suuid, flags_to_properties(prop<std::vector<std::string>>(ci->second, "Flags").value_or(std::vector<std::string>{})), {}};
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

  std::optional<std::string> char_path(const Characteristic& c) const {
    std::lock_guard lock(bus_->m);
    for (const auto& [cpath, cifaces] : bus_->objects) {
      if (!under(cpath, path_)) continue;
      auto ci = cifaces.find(kGattCharIface);
      if (ci == cifaces.end() || uuid_of(ci->second) != c.uuid) continue;
      auto spath = prop<ObjectPathText>(ci->second, "Service");
      if (!spath) continue;
      const Props* s = iface_of(bus_->objects, spath->path, kGattServiceIface);
      if (s && uuid_of(*s) == c.service_uuid) return cpath;
    }
    return std::nullopt;
  }

  void push_locked(Notification n) {
    std::erase_if(streams_, [&](auto& s) {
      return s.try_send(n) == runtime::Queue<Notification>::Sender::Push::Closed;
    });
  }

  void start_reader(const std::string& path, int fd, const Characteristic& c) {
    auto r = std::make_unique<Reader>();
    r->fd = fd;
    r->stop = eventfd(0, EFD_CLOEXEC);
    std::weak_ptr<BluezPeripheral> self = shared_from_this();
    r->thread = std::thread([self, fd, stop = r->stop, uuid = c.uuid, service = c.service_uuid] {
      std::uint8_t buf[517];
      for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
          if (errno == EINTR) continue;
          break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) break;  // hung up
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        auto p = self.lock();
        if (!p) break;
        std::lock_guard lock(p->m_);
        p->push_locked(Notification{uuid, service, Bytes(buf, buf + n)});
      }
    });
    std::unique_ptr<Reader> previous;
    {
      std::lock_guard lock(m_);
      previous = std::exchange(readers_[path], std::move(r));
    }
    if (previous) finish(*previous);  // a running thread must be joined, never just dropped
  }

  bool stop_reader(const std::string& path) {
    std::unique_ptr<Reader> r;
    {
      std::lock_guard lock(m_);
      auto it = readers_.find(path);
      if (it == readers_.end()) return false;
      r = std::move(it->second);
      readers_.erase(it);
    }
    finish(*r);
    return true;
  }
  void stop_readers() {
    std::map<std::string, std::unique_ptr<Reader>> all;
    {
      std::lock_guard lock(m_);
      all.swap(readers_);
    }
    for (auto& [_, r] : all) finish(*r);
  }
  static void finish(Reader& r) {
    std::uint64_t one = 1;
    (void)!::write(r.stop, &one, sizeof one);
    if (r.thread.joinable()) {
      if (r.thread.get_id() == std::this_thread::get_id()) r.thread.detach();
      else r.thread.join();
    }
    ::close(r.fd);
    ::close(r.stop);
  }

  std::shared_ptr<Bus> bus_;
  std::string path_;
  std::string address_;
  std::mutex m_;
  std::vector<runtime::Queue<Notification>::Sender> streams_;
  std::map<std::string, Characteristic> started_;
  std::map<std::string, std::unique_ptr<Reader>> readers_;
  runtime::AsyncMutex subscribing_;
};

// --- adapter -----------------------------------------------------------------

class BluezAdapter final : public Adapter {
 public:
  BluezAdapter(std::shared_ptr<Bus> bus, std::string path) : bus_(std::move(bus)), path_(std::move(path)) {}

  asio::awaitable<BleResult<EventStream>> events() override {
    auto ends = runtime::Queue<CentralEvent>::unbounded();
    std::lock_guard lock(bus_->m);
    bus_->listeners.push_back(std::move(ends.sender));
    co_return std::move(ends.receiver);
  }

  asio::awaitable<BleResult<void>> start_scan(std::vector<Uuid> services) override {
    std::vector<std::string> uuids;
    for (auto& u : services) uuids.push_back(u.str());
    auto filter = [uuids](sdbus::IProxy& proxy, auto done) {
      std::map<std::string, sdbus::Variant> f;
      f["Transport"] = sdbus::Variant(std::string("le"));
      f["DuplicateData"] = sdbus::Variant(true);
      if (!uuids.empty()) f["UUIDs"] = sdbus::Variant(uuids);
      return proxy.callMethodAsync("SetDiscoveryFilter").onInterface(kAdapterIface).withTimeout(kCallTimeout)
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

  asio::awaitable<BleResult<void>> stop_scan() override {
    auto r = co_await bus_->call(path_, kAdapterIface, "StopDiscovery", kCallTimeout);
    if (!r) {
      // Not scanning is what was asked for: BlueZ refuses to stop a discovery that
      // is not running.
      std::lock_guard lock(bus_->m);
      const Props* a = iface_of(bus_->objects, path_, kAdapterIface);
      if (a && !prop<bool>(*a, "Discovering").value_or(true)) co_return BleResult<void>{};
    }
    co_return r;
  }

  asio::awaitable<BleResult<PeripheralList>> peripherals() override {
    std::lock_guard lock(bus_->m);
    if (!iface_of(bus_->objects, path_, kAdapterIface))
      co_return bluez_error("org.freedesktop.DBus.Error.UnknownObject: " + path_ + " is gone");
    PeripheralList out;
    for (const auto& [path, ifaces] : bus_->objects) {
      auto d = ifaces.find(kDeviceIface);
      if (d == ifaces.end()) continue;
      auto adapter = prop<ObjectPathText>(d->second, "Adapter");
      if (adapter ? adapter->path != path_ : !under(path, path_)) continue;
      if (auto p = bus_->peripheral_locked(path)) out.push_back(p);
    }
    co_return out;
  }

  asio::awaitable<BleResult<CentralState>> adapter_state() override {
    auto r = co_await bus_->get_property(path_, kAdapterIface, "Powered");
    if (!r) co_return Err<CentralError>{r.error()};
    if (!std::holds_alternative<bool>(r.value())) co_return CentralState::Unknown;
    co_return std::get<bool>(r.value()) ? CentralState::PoweredOn : CentralState::PoweredOff;
  }

 private:
  std::shared_ptr<Bus> bus_;
  std::string path_;
};

// --- the mirror --------------------------------------------------------------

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
        if (it->second.empty()) objects.erase(it);
      }
    }
  } catch (const sdbus::Error& e) {
    log::warn("BlueZ signal not understood: {}", text_of(e));
    return;
  }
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
  std::shared_ptr<BluezPeripheral> link_down;
  std::shared_ptr<BluezPeripheral> value_target;
  Bytes value;
  {
    std::lock_guard lock(m);
    auto& entry = objects[path][iface];
    const bool was_connected = prop<bool>(entry, "Connected").value_or(false);
    for (auto& [k, v] : props) entry[k] = v;
    for (auto& k : invalidated) entry.erase(k);
    if (iface == kDeviceIface) {
      auto addr = prop<std::string>(entry, "Address").value_or("");
      auto connected = prop<bool>(props, "Connected");
      if (connected && *connected != was_connected) {
        if (!*connected) {
          auto w = peripherals.find(path);
          if (w != peripherals.end()) link_down = w->second.lock();
        }
        emit_locked(CentralEvent{*connected ? CentralEvent::Kind::DeviceConnected : CentralEvent::Kind::DeviceDisconnected, addr});
      } else {
        emit_locked(CentralEvent{CentralEvent::Kind::DeviceUpdated, addr});
      }
    } else if (iface == kAdapterIface) {
      if (auto powered = prop<bool>(props, "Powered"))
        emit_locked(CentralEvent{CentralEvent::Kind::StateUpdate, "",
                                 *powered ? CentralState::PoweredOn : CentralState::PoweredOff});
    } else if (iface == kGattCharIface) {
      if (auto v = prop<Bytes>(props, "Value")) {
        for (auto& [ppath, weak] : peripherals)
          if (under(path, ppath)) value_target = weak.lock();
        value = std::move(*v);
      }
    }
  }
  changed_.send(0);
  if (link_down) link_down->on_link_down();
  if (value_target) value_target->on_value(path, std::move(value));
}

// --- manager -----------------------------------------------------------------

Manager::Manager() = default;
Manager::~Manager() = default;

asio::awaitable<BleResult<AdapterList>> Manager::adapters() {
  auto opening = co_await opening_.lock();
  if (!bus_) {
    auto bus = std::make_shared<Bus>();
    if (auto failure = bus->open()) co_return bluez_error(*failure);
    auto loaded = co_await bus->load_objects();
    if (!loaded) co_return Err<CentralError>{loaded.error()};
    bus_ = std::move(bus);
  }
  std::lock_guard lock(bus_->m);
  AdapterList out;
  for (const auto& [path, ifaces] : bus_->objects) {
    if (!ifaces.count(kAdapterIface)) continue;
    auto& a = bus_->adapters[path];
    if (!a) a = std::make_shared<BluezAdapter>(bus_, path);
    out.push_back(a);
  }
  co_return out;
}

}  // namespace velmora::ble::bluez
