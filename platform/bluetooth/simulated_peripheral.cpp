// The simulated peripheral: its scripted link, services, values and notifications, with
// the faults a test sets.
#include "platform/bluetooth/simulated.hpp"

#include <algorithm>

#include "platform/runtime/timer.hpp"

namespace velmora::ble::sim {

// Plays one device from its script. connect() and discover_services() spend their scripted time
// first and check faults and the link afterwards; the other operations answer at once. Link
// changes pass through set_link(), which on a drop also ends the streams, subscriptions and
// discovery, while values and recorded writes outlive the link. The mutex is never held across a
// wait or a call into the adapter. The constructor sorts services and characteristics once, so
// services() can return them as stored.
SimPeripheral::SimPeripheral(SimAdapter& adapter, DeviceScript script) : adapter_(adapter), script_(std::move(script)) {
  std::sort(script_.services.begin(), script_.services.end());
  for (auto& s : script_.services) std::sort(s.characteristics.begin(), s.characteristics.end());
}

asio::awaitable<BleResult<std::optional<PeripheralProperties>>> SimPeripheral::properties() {
  std::lock_guard lock(m_);
  if (faults_.properties_error) co_return sim_error(*faults_.properties_error);
  // A success holding an empty optional, which the caller must tell apart from the error above.
  if (faults_.no_properties) co_return std::optional<PeripheralProperties>{};
  PeripheralProperties p;
  p.address = script_.id;
  p.local_name = script_.name;
  p.rssi = script_.rssi;
  p.tx_power_level = script_.tx_power_level;
  p.manufacturer_data = script_.manufacturer_data;
  p.service_data = script_.service_data;
  p.services = script_.advertised_services;
  co_return std::optional<PeripheralProperties>(std::move(p));
}

asio::awaitable<BleResult<bool>> SimPeripheral::is_connected() {
  std::lock_guard lock(m_);
  if (faults_.is_connected_error) co_return sim_error(*faults_.is_connected_error);
  co_return connected_;
}

// Takes references so that the values are read under `m_`, not where the caller names them. They
// are copied before sleeping: set_faults() during the wait does not change its length, but does
// change the checks the caller makes after it.
asio::awaitable<void> SimPeripheral::take_time(int& calls, const std::chrono::milliseconds& latency,
                                               const bool& hangs) {
  std::chrono::milliseconds wait;
  bool forever;
  {
    std::lock_guard lock(m_);
    ++calls;
    wait = latency;
    forever = hangs;
  }
  if (forever) co_await runtime::sleep_for(std::chrono::hours(24));
  co_await runtime::sleep_for(wait);
}

asio::awaitable<BleResult<void>> SimPeripheral::connect() {
  co_await take_time(connect_calls_, script_.connect_latency, faults_.connect_hangs);
  {
    std::lock_guard lock(m_);
    if (faults_.connect_error) co_return sim_error(*faults_.connect_error);
    // With connect_failures = 2, two calls are refused and the third goes on. connect_error is
    // tested earlier, so calls failing by it use up none of the count.
    if (faults_.connect_failures > 0) {
      --faults_.connect_failures;
      co_return sim_error("connection refused");
    }
    if (connected_) co_return BleResult<void>{};
  }
  set_link(true, true);
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<void>> SimPeripheral::disconnect() {
  {
    std::lock_guard lock(m_);
    ++disconnect_calls_;
    if (faults_.disconnect_error) co_return sim_error(*faults_.disconnect_error);
    if (!connected_) co_return BleResult<void>{};
  }
  set_link(false, true);
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<void>> SimPeripheral::discover_services() {
  co_await take_time(discover_calls_, script_.discover_latency, faults_.discover_hangs);
  std::lock_guard lock(m_);
  if (faults_.discover_error) co_return sim_error(*faults_.discover_error);
  // Tested after the latency, so a link lost during the wait fails the discovery.
  if (!connected_) co_return sim_error("Not connected");
  discovered_services_ = true;
  co_return BleResult<void>{};
}

std::vector<Service> SimPeripheral::services() const {
  std::lock_guard lock(m_);
  return discovered_services_ ? script_.services : std::vector<Service>{};
}

asio::awaitable<BleResult<Bytes>> SimPeripheral::read(const Characteristic& c) {
  std::lock_guard lock(m_);
  if (faults_.read_error) co_return sim_error(*faults_.read_error);
  if (!connected_) co_return sim_error("Not connected");
  // Property bits are not consulted: a read is permitted exactly when the script holds a value for
  // this service and characteristic pair.
  auto it = script_.values.find({c.service_uuid, c.uuid});
  if (it == script_.values.end()) co_return sim_error("Read not permitted");
  co_return it->second;
}

asio::awaitable<BleResult<void>> SimPeripheral::write(const Characteristic& c, Bytes data, WriteKind kind) {
  std::lock_guard lock(m_);
  if (faults_.write_error) co_return sim_error(*faults_.write_error);
  if (!connected_) co_return sim_error("Not connected");
  // The log entry comes first, since the next line moves `data` away. That line also creates a
  // missing value, so a characteristic that refused reads becomes readable.
  writes_.push_back(Write{c.uuid, data, kind});
  script_.values[{c.service_uuid, c.uuid}] = std::move(data);
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<void>> SimPeripheral::subscribe(const Characteristic& c) {
  std::lock_guard lock(m_);
  if (faults_.subscribe_error) co_return sim_error(*faults_.subscribe_error);
  if (!connected_) co_return sim_error("Not connected");
  // Subscriptions are kept by characteristic UUID alone, so the same UUID in two services shares
  // one entry.
  if (std::find(subscribed_.begin(), subscribed_.end(), c.uuid) == subscribed_.end()) subscribed_.push_back(c.uuid);
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<void>> SimPeripheral::unsubscribe(const Characteristic& c) {
  std::lock_guard lock(m_);
  if (faults_.subscribe_error) co_return sim_error(*faults_.subscribe_error);
  std::erase(subscribed_, c.uuid);
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<NotificationStream>> SimPeripheral::notifications() {
  std::lock_guard lock(m_);
  if (faults_.notifications_unavailable) co_return sim_error("notifications unavailable");
  auto ends = runtime::Queue<Notification>::unbounded();
  auto tx = std::move(ends.sender);
  auto rx = std::move(ends.receiver);
  // Without a link the sender is not kept, so this stream gets nothing from a later link; the
  // caller has to ask again after connecting.
  if (connected_) streams_.push_back(std::move(tx));
  co_return std::move(rx);
}

bool SimPeripheral::notify(const Uuid& service, const Uuid& characteristic, Bytes value) {
  std::lock_guard lock(m_);
  if (!connected_) return false;
  if (std::find(subscribed_.begin(), subscribed_.end(), characteristic) == subscribed_.end()) return false;
  // Push results are ignored, so true means linked and subscribed, not delivered; it is returned
  // even with no stream open.
  for (auto& s : streams_) (void)s.try_send(Notification{characteristic, service, value});
  return true;
}

void SimPeripheral::drop_link() { set_link(false, true); }
void SimPeripheral::set_connected_silently(bool connected) { set_link(connected, false); }

void SimPeripheral::set_link(bool up, bool emit) {
  bool lose;
  {
    std::lock_guard lock(m_);
    if (connected_ == up) return;
    connected_ = up;
    lose = up ? faults_.lose_connect_event : faults_.lose_disconnect_event;
    if (!up) {
      streams_.clear();  // the streams of this link end
      subscribed_.clear();
      discovered_services_ = false;
    }
  }
  // Done outside the lock: emit() takes the adapter's mutex, and a scan holds that one while
  // advertising() takes this one, so nesting them here could deadlock.
  if (emit && !lose)
    adapter_.emit(CentralEvent{up ? CentralEvent::Kind::DeviceConnected : CentralEvent::Kind::DeviceDisconnected,
                               script_.id, CentralState::Unknown});
}

void SimPeripheral::set_faults(Faults f) {
  std::lock_guard lock(m_);
  // Replaces the whole set, including what is left of connect_failures.
  faults_ = std::move(f);
}
std::vector<SimPeripheral::Write> SimPeripheral::writes() const {
  std::lock_guard lock(m_);
  return writes_;
}
int SimPeripheral::connect_calls() const {
  std::lock_guard lock(m_);
  return connect_calls_;
}
int SimPeripheral::disconnect_calls() const {
  std::lock_guard lock(m_);
  return disconnect_calls_;
}
int SimPeripheral::discover_calls() const {
  std::lock_guard lock(m_);
  return discover_calls_;
}
bool SimPeripheral::link_up() const {
  std::lock_guard lock(m_);
  return connected_;
}
std::vector<Uuid> SimPeripheral::subscribed() const {
  std::lock_guard lock(m_);
  return subscribed_;
}
void SimPeripheral::set_value(const Uuid& service, const Uuid& characteristic, Bytes value) {
  std::lock_guard lock(m_);
  script_.values[{service, characteristic}] = std::move(value);
}
void SimPeripheral::set_advertising(bool on) {
  {
    std::lock_guard lock(m_);
    script_.advertising = on;
  }
  // `m_` must be free by now, because note_advertisers_locked() calls advertising() on this
  // device, which locks it again. Turning advertising on during a scan lists the device at once.
  std::lock_guard lock(adapter_.m_);
  adapter_.note_advertisers_locked();
}
bool SimPeripheral::advertising() const {
  std::lock_guard lock(m_);
  return script_.advertising;
}

}  // namespace velmora::ble::sim
