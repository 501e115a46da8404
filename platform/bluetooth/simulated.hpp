#pragma once
// An in-process Bluetooth LE central for tests: scripted devices with latency,
// failures and lost events. Thread-safe; time passes on the caller's executor.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/bluetooth/central.hpp"

namespace velmora::ble::sim {

inline constexpr const char* kLibrary = "Simulated";
// A failure of the simulated library: its text reads "Simulated error: " and `text`.
Err<CentralError> sim_error(std::string text);

// The starting state of a device, moved into its SimPeripheral. Afterwards only values and
// advertising change, through write, set_value and set_advertising.
struct DeviceScript {
  std::string id;  // also the hardware address ("AA:BB:CC:DD:EE:01")
  std::optional<std::string> name;
  std::optional<std::int16_t> rssi = -60;
  std::optional<std::int16_t> tx_power_level;
  std::map<std::uint16_t, Bytes> manufacturer_data;
  std::map<Uuid, Bytes> service_data;
  std::vector<Uuid> advertised_services;
  std::vector<Service> services;
  // A pair that is absent makes read fail with "Read not permitted", whereas a pair with empty
  // bytes reads successfully as empty.
  std::map<std::pair<Uuid, Uuid>, Bytes> values;  // (service, characteristic) -> value

  // Waited out before the result is decided, so failing connects take this long too.
  std::chrono::milliseconds connect_latency{5};
  std::chrono::milliseconds discover_latency{1};
  // While false, the device is not picked up by a scan and stays out of peripherals() unless it
  // was already known.
  bool advertising = true;
};

class SimAdapter;

class SimPeripheral final : public Peripheral, public std::enable_shared_from_this<SimPeripheral> {
 public:
  SimPeripheral(SimAdapter& adapter, DeviceScript script);

  // Read without the lock, which holds as long as nothing changes script_.id after construction.
  std::string id() const override { return script_.id; }
  std::string address() const override { return script_.id; }
  asio::awaitable<BleResult<std::optional<PeripheralProperties>>> properties() override;
  asio::awaitable<BleResult<bool>> is_connected() override;
  asio::awaitable<BleResult<void>> connect() override;
  asio::awaitable<BleResult<void>> disconnect() override;
  asio::awaitable<BleResult<void>> discover_services() override;
  std::vector<Service> services() const override;
  asio::awaitable<BleResult<Bytes>> read(const Characteristic& c) override;
  asio::awaitable<BleResult<void>> write(const Characteristic& c, Bytes data, WriteKind kind) override;
  asio::awaitable<BleResult<void>> subscribe(const Characteristic& c) override;
  asio::awaitable<BleResult<void>> unsubscribe(const Characteristic& c) override;
  asio::awaitable<BleResult<NotificationStream>> notifications() override;

  // --- scripting -------------------------------------------------------------
  // Sends a notification if the link is up and the characteristic is subscribed.
  bool notify(const Uuid& service, const Uuid& characteristic, Bytes value);
  // The link drops from the device's side.
  void drop_link();
  // The link comes up without a connect call (e.g. another program connected it).
  void set_connected_silently(bool connected);

  // Faults stay in force until replaced, except connect_failures, which counts down. For
  // operations that need a link, an injected error is reported ahead of "Not connected".
  struct Faults {
    std::optional<std::string> connect_error;  // every connect fails with this text
    int connect_failures = 0;                  // the next N connects fail
    bool connect_hangs = false;                // connect never answers (until cancelled)
    bool lose_connect_event = false;           // link comes up, the event is lost
    // Only the event is lost: the notification streams still end and the subscriptions are still
    // cleared.
    bool lose_disconnect_event = false;
    bool connect_event_without_link = false;  // event arrives, link stays down
    std::optional<std::string> is_connected_error;
    std::optional<std::string> discover_error;
    bool discover_hangs = false;
    std::optional<std::string> read_error;
    std::optional<std::string> write_error;
    // Fails unsubscribe as well as subscribe.
    std::optional<std::string> subscribe_error;
    std::optional<std::string> disconnect_error;
    std::optional<std::string> properties_error;
    // properties() succeeds with an empty optional, unlike properties_error, which makes it fail.
    bool no_properties = false;
    bool notifications_unavailable = false;
  };
  void set_faults(Faults f);

  // One accepted write. Writes that fail through a fault or a missing link are not recorded.
  struct Write {
    Uuid characteristic;
    Bytes data;
    WriteKind kind;
  };
  std::vector<Write> writes() const;
  int connect_calls() const;
  int disconnect_calls() const;
  int discover_calls() const;
  bool link_up() const;
  std::vector<Uuid> subscribed() const;
  void set_value(const Uuid& service, const Uuid& characteristic, Bytes value);
  void set_advertising(bool on);
  bool advertising() const;

 private:
  // Counts one call of an operation, then takes its scripted time (under `m_`, the three
  // are read at once); a hanging operation waits until it is cancelled.
  asio::awaitable<void> take_time(int& calls, const std::chrono::milliseconds& latency, const bool& hangs);
  void set_link(bool up, bool emit);
  SimAdapter& adapter_;
  mutable std::mutex m_;
  DeviceScript script_;
  Faults faults_;
  bool connected_ = false;
  bool discovered_services_ = false;
  std::vector<Uuid> subscribed_;
  std::vector<runtime::Queue<Notification>::Sender> streams_;
  std::vector<Write> writes_;
  int connect_calls_ = 0, disconnect_calls_ = 0, discover_calls_ = 0;
};

// Tracks power, scanning and devices, and spreads events to its listeners. It starts powered on
// and not scanning.
class SimAdapter final : public Adapter {
 public:
  std::shared_ptr<SimPeripheral> add_device(DeviceScript script);

  asio::awaitable<BleResult<EventStream>> events() override;
  asio::awaitable<BleResult<void>> start_scan(std::vector<Uuid> services) override;
  asio::awaitable<BleResult<void>> stop_scan() override;
  asio::awaitable<BleResult<PeripheralList>> peripherals() override;
  asio::awaitable<BleResult<CentralState>> adapter_state() override;

  // Being public, it also lets a test inject events that nothing here raises by itself, such as
  // DeviceDiscovered or the advertisement kinds.
  void emit(CentralEvent event);
  void set_powered(bool on);
  void set_state(CentralState s);

  struct Faults {
    std::optional<std::string> start_scan_error;
    std::optional<std::string> stop_scan_error;
    std::optional<std::string> peripherals_error;
    std::optional<std::string> events_error;
    std::optional<std::string> state_error;
  };
  void set_faults(Faults f);
  int start_scan_calls() const;
  int stop_scan_calls() const;
  int events_opened() const;
  bool scanning() const;

 private:
  // SimPeripheral::set_advertising locks m_ and calls note_advertisers_locked, both private.
  friend class SimPeripheral;
  void note_advertisers_locked();
  mutable std::mutex m_;
  Faults faults_;
  CentralState state_ = CentralState::PoweredOn;
  bool scanning_ = false;
  int start_calls_ = 0, stop_calls_ = 0, events_opened_ = 0;
  // All devices ever added, whether or not a scan has noticed them; known_ is the subset that one
  // has.
  std::vector<std::shared_ptr<SimPeripheral>> devices_;
  std::vector<std::shared_ptr<SimPeripheral>> known_;  // reported by peripherals()
  // One sender per open event stream; a closed one stays until the next emit removes it.
  std::vector<runtime::Queue<CentralEvent>::Sender> listeners_;
};

// The entry point. While an error is set, adapters() fails with it; set_error with an empty
// optional restores the list.
class SimManager final : public Manager {
 public:
  std::shared_ptr<SimAdapter> add_adapter();
  void set_error(std::optional<std::string> e);
  asio::awaitable<BleResult<AdapterList>> adapters() override;
  int calls() const;

 private:
  mutable std::mutex m_;
  std::optional<std::string> error_;
  std::vector<std::shared_ptr<SimAdapter>> adapters_;
  int calls_ = 0;
};

}  // namespace velmora::ble::sim
