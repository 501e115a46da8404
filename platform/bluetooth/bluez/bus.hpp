#pragma once
// One connection to the system bus, driven by a thread of its own that alone touches
// sd-bus and the AcquireNotify sockets, with a plain mirror of BlueZ's objects kept
// current from its signals (mirror.cpp).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include <asio/use_awaitable.hpp>

#include "platform/bluetooth/bluez/notify_sockets.hpp"
#include "platform/bluetooth/bluez/props.hpp"
#include "platform/runtime/pending.hpp"
#include "platform/runtime/watch.hpp"

namespace velmora::ble::bluez {

class BluezPeripheral;
class BluezAdapter;

class Bus : public std::enable_shared_from_this<Bus> {
 public:
  ~Bus();

  // Connects and starts the bus thread; the text of the failure otherwise.
  std::optional<std::string> open();

  // Runs `fn` on the bus thread (at once, here, once the connection is lost).
  void post(std::function<void()> fn);

  // Runs `fn` on the bus thread and answers what it returns.
  template <class R, class Fn>
  asio::awaitable<R> run(Fn fn) {
    using Out = std::optional<R>;
    auto park = [this, fn = std::move(fn)](std::shared_ptr<runtime::Pending<Out>> p) mutable {
      post([fn = std::move(fn), p]() mutable { p->complete({}, Out(fn())); });
    };
    auto result = co_await runtime::suspend<Out>(asio::use_awaitable, std::move(park), [](const auto&) {});
    co_return std::move(*result);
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
    auto forget = [self, shared](const auto&) { self->post([shared] { shared->call.cancel(); }); };
    auto result = co_await runtime::suspend<Out>(asio::use_awaitable, std::move(park), std::move(forget));
    co_return std::move(*result);
  }

  // A call without results.
  asio::awaitable<BleResult<void>> call(std::string path, std::string iface, std::string method,
                                        std::chrono::microseconds timeout);
  asio::awaitable<BleResult<Value>> get_property(std::string path, std::string iface, std::string name);
  // Loads BlueZ's object tree into the mirror.
  asio::awaitable<BleResult<void>> load_objects();

  // The sockets the bus thread reads; bus thread only.
  NotifySockets& notify_sockets() { return sockets_; }

  std::mutex m;  // guards everything below
  Objects objects;
  runtime::Watch<std::uint64_t> changes{0};
  std::vector<runtime::Queue<CentralEvent>::Sender> listeners;
  std::map<std::string, std::weak_ptr<BluezPeripheral>> peripherals;
  std::map<std::string, std::shared_ptr<BluezAdapter>> adapters;

  std::shared_ptr<BluezPeripheral> peripheral_locked(const std::string& path);

 private:
  void loop();
  bool lost();
  void fail_all();
  sdbus::IProxy& proxy(const std::string& path);
  void emit_locked(CentralEvent e);

  void on_object_manager(sdbus::Message& msg);
  void on_properties_changed(sdbus::Message& msg);

  std::unique_ptr<sdbus::IConnection> conn_;
  std::vector<sdbus::Slot> slots_;
  std::map<std::string, std::unique_ptr<sdbus::IProxy>> proxies_;
  NotifySockets sockets_;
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

}  // namespace velmora::ble::bluez
