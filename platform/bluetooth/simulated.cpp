// The simulated adapter (scan, the peripherals it reports, events, power state) and
// manager, and `sim_error`, which they and the peripherals fail with.
#include "platform/bluetooth/simulated.hpp"

#include <algorithm>

namespace velmora::ble::sim {

// Decides which scripted devices a scan has made visible. A device enters the known list once it
// advertises while a scan runs, whichever of the two began later, and stays there; peripherals()
// reports that list. State and link changes reach the queues opened by events() through emit().
// Locks nest adapter first, then peripheral, because the advertiser check asks the devices while
// holding the adapter's mutex.
Err<CentralError> sim_error(std::string text) { return central_error(kLibrary, std::move(text)); }

// --- adapter -----------------------------------------------------------------

std::shared_ptr<SimPeripheral> SimAdapter::add_device(DeviceScript script) {
  // The peripheral keeps a reference to this adapter, so the adapter must outlive it.
  auto p = std::make_shared<SimPeripheral>(*this, std::move(script));
  std::lock_guard lock(m_);
  devices_.push_back(p);
  note_advertisers_locked();
  return p;
}

// Entries are added and never removed, so a stopped scan or a device gone quiet leaves the list as
// it is. The find keeps repeated calls from listing a device twice.
void SimAdapter::note_advertisers_locked() {
  if (!scanning_) return;
  for (auto& d : devices_) {
    if (!d->advertising()) continue;
    if (std::find(known_.begin(), known_.end(), d) == known_.end()) known_.push_back(d);
  }
}

asio::awaitable<BleResult<EventStream>> SimAdapter::events() {
  std::lock_guard lock(m_);
  if (faults_.events_error) co_return sim_error(*faults_.events_error);
  ++events_opened_;
  auto ends = runtime::Queue<CentralEvent>::unbounded();
  auto tx = std::move(ends.sender);
  auto rx = std::move(ends.receiver);
  listeners_.push_back(std::move(tx));
  co_return std::move(rx);
}

// The service filter is ignored. A refused start still counts as a call and leaves `scanning_` as
// it was.
asio::awaitable<BleResult<void>> SimAdapter::start_scan(std::vector<Uuid>) {
  std::lock_guard lock(m_);
  ++start_calls_;
  if (faults_.start_scan_error) co_return sim_error(*faults_.start_scan_error);
  if (state_ != CentralState::PoweredOn) co_return sim_error("Resource Not Ready");
  scanning_ = true;
  note_advertisers_locked();
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<void>> SimAdapter::stop_scan() {
  std::lock_guard lock(m_);
  ++stop_calls_;
  if (faults_.stop_scan_error) co_return sim_error(*faults_.stop_scan_error);
  scanning_ = false;
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<PeripheralList>> SimAdapter::peripherals() {
  std::lock_guard lock(m_);
  if (faults_.peripherals_error) co_return sim_error(*faults_.peripherals_error);
  PeripheralList out(known_.begin(), known_.end());
  co_return out;
}

asio::awaitable<BleResult<CentralState>> SimAdapter::adapter_state() {
  std::lock_guard lock(m_);
  if (faults_.state_error) co_return sim_error(*faults_.state_error);
  co_return state_;
}

void SimAdapter::emit(CentralEvent event) {
  std::lock_guard lock(m_);
  // Sending and pruning are one pass: a listener whose push reports Closed is dropped here, the
  // only place where the list shrinks.
  std::erase_if(listeners_,
                [&](auto& l) { return l.try_send(event) == runtime::Queue<CentralEvent>::Sender::Push::Closed; });
}

void SimAdapter::set_powered(bool on) { set_state(on ? CentralState::PoweredOn : CentralState::PoweredOff); }
void SimAdapter::set_state(CentralState s) {
  {
    std::lock_guard lock(m_);
    state_ = s;
    if (s != CentralState::PoweredOn) scanning_ = false;
  }
  // Sent after the block has released `m_`, since emit() locks the same non-recursive mutex. The
  // event goes out even when the state is unchanged.
  emit(CentralEvent{CentralEvent::Kind::StateUpdate, "", s});
}
void SimAdapter::set_faults(Faults f) {
  std::lock_guard lock(m_);
  faults_ = std::move(f);
}
int SimAdapter::start_scan_calls() const {
  std::lock_guard lock(m_);
  return start_calls_;
}
int SimAdapter::stop_scan_calls() const {
  std::lock_guard lock(m_);
  return stop_calls_;
}
int SimAdapter::events_opened() const {
  std::lock_guard lock(m_);
  return events_opened_;
}
bool SimAdapter::scanning() const {
  std::lock_guard lock(m_);
  return scanning_;
}

// --- manager -----------------------------------------------------------------

std::shared_ptr<SimAdapter> SimManager::add_adapter() {
  auto a = std::make_shared<SimAdapter>();
  std::lock_guard lock(m_);
  adapters_.push_back(a);
  return a;
}
void SimManager::set_error(std::optional<std::string> e) {
  std::lock_guard lock(m_);
  error_ = std::move(e);
}
asio::awaitable<BleResult<AdapterList>> SimManager::adapters() {
  std::lock_guard lock(m_);
  ++calls_;
  // The error stays until set_error() replaces it, so every call before that fails, though it is
  // counted.
  if (error_) co_return sim_error(*error_);
  AdapterList out(adapters_.begin(), adapters_.end());
  co_return out;
}
int SimManager::calls() const {
  std::lock_guard lock(m_);
  return calls_;
}

}  // namespace velmora::ble::sim
