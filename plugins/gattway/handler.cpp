// The Handler itself: its construction, the adapter-event task (connect and disconnect
// events, the tear-down of a connection), the update fan-out and the time limit.
#include "plugins/gattway/handler.hpp"

#include "platform/core/log.hpp"
#include "platform/runtime/timer.hpp"
#include "plugins/gattway/fan_out.hpp"

namespace velmora::gattway {

using asio::awaitable;

namespace {

// Turns adapter events into the connection's state and ends connections. A connect event for the
// current device sets the connected flag that connect_device waits on; a disconnect event clears
// the device, tears the connection down, tells the pages and writes the flag last. Locks are taken
// in the order state, connected device, listeners. Because the flag comes last, a disconnect()
// waiting on it returns after the clean-up is done.
awaitable<void> run_hook(OnDisconnectHandler hook) {
  // The async hook wins if both are set, and with neither set nothing runs. A sync hook runs
  // directly on the calling coroutine.
  if (hook.async) co_await hook.async();
  else if (hook.sync) hook.sync();
}

}  // namespace

// The reader and the writer are two ends of the one connected_ value, so connected_ has to be
// declared before them. Known devices and listeners are held by shared pointer; the notification
// task keeps its own share of the listeners. Nothing is started here: until handle_events runs, no
// connect event reaches the flag.
Handler::Handler(std::shared_ptr<ble::Adapter> adapter, asio::any_io_executor workers, asio::any_io_executor blocking,
                 Timing timing)
    : workers_(std::move(workers)),
      blocking_(std::move(blocking)),
      timing_(timing),
      known_devices_(std::make_shared<runtime::Guarded<KnownDevices>>()),
      adapter_(std::move(adapter)),
      listeners_(std::make_shared<runtime::Guarded<std::vector<Listener>>>()),
      connected_rx_(connected_.reader()),
      connected_tx_(connected_.writer()) {}

// Adapter events ---------------------------------------------------------------

awaitable<void> Handler::handle_events() {
  auto events = co_await adapter_->events();
  if (!events) {
    // Connection events are then not handled; connect attempts end at their time limit.
    log::error("failed to get event stream: {}", events.error().text());
    co_return;
  }
  auto stream = std::move(events).value();
  while (auto event = co_await stream.receive()) co_await handle_event(std::move(*event));
}

awaitable<void> Handler::handle_event(ble::CentralEvent event) {
  log::debug("handling event: {}", ble::describe(event));
  // Events are handled one at a time, so a disconnect's tear-down is complete before the next
  // event is read. Other kinds are just logged.
  if (event.kind == ble::CentralEvent::Kind::DeviceConnected) co_await handle_connect(event.id);
  else if (event.kind == ble::CentralEvent::Kind::DeviceDisconnected) co_await handle_disconnect(event.id);
}

awaitable<std::optional<std::string>> Handler::current_device_id() {
  auto dev = co_await connected_device_.lock();
  if (!*dev) co_return std::nullopt;
  // The lock ends with this return, so the answer may be out of date by the time the caller uses
  // it; handle_disconnect checks again under the state lock.
  co_return (*dev)->id();
}

awaitable<void> Handler::handle_connect(std::string id) {
  auto current = co_await current_device_id();
  if (current && *current == id) {
    log::debug("connection to {} established", id);
    // Wakes the attempt waiting in connect_device, which made this device current before asking
    // the library to connect.
    connected_tx_.send(true);
    log::debug("connected_tx updated");
  } else if (current) {
    log::warn("Unexpected connect event for device {}, connected device is {}", id, *current);
  } else {
    log::warn("connect event for device {} received without waiting for connection", id);
  }
}

// The caller holds the state lock, and the hook runs under it, so a hook must not wait for a
// Handler method that locks the state.
awaitable<void> Handler::tear_down(HandlerState& state) {
  if (state.notify_task) {
    // Stopped before the listeners are cleared, as the task reads that same list.
    state.notify_task->stop();
    state.notify_task.reset();
  }
  {
    auto l = co_await listeners_->lock();
    l->clear();
  }
  if (auto hook = std::move(state.on_disconnect)) {
    // A moved-from optional still counts as holding a value. Without this reset, disconnect()
    // would still see a hook and a later tear-down would run it again.
    state.on_disconnect.reset();
    co_await run_hook(std::move(*hook));
  }
  // connect_services appends without clearing, so entries left here would mix with the next
  // device's.
  state.known_characteristics.clear();
}

awaitable<void> Handler::handle_disconnect(std::string id) {
  auto current = co_await current_device_id();
  // Turns away events for other devices without waiting for the state. A device that
  // retire_other_device has replaced ends up here when its own event arrives.
  if (!current || *current != id) {
    log::warn("Unexpected disconnect event for device {}, connected device is {}", id, current ? *current : "none");
    co_return;
  }
  log::debug("locking state for disconnect");
  bool was_connected = false;
  {
    auto state = co_await state_.lock();
    log::info("disconnecting");
    {
      auto dev = co_await connected_device_.lock();
      // Another device may have become current while we waited for the state.
      if (!*dev || (*dev)->id() != id) {
        log::warn("Unexpected disconnect event for device {}, connected device is {}", id,
                  *dev ? (*dev)->id() : "none");
        co_return;
      }
      // Cleared before the tear-down, so new reads and writes already fail with no device
      // connected while the hook runs.
      dev->reset();
    }
    // Read now because announce_disconnected overwrites the flag; it decides whether the pages are
    // told.
    was_connected = connected_rx_.current();
    co_await tear_down(*state);
  }
  // Outside the block above, since send_connection_update locks the state again.
  co_await announce_disconnected(was_connected);
}

awaitable<void> Handler::announce_disconnected(bool was_connected) {
  // A device that never got connected (a failed or cancelled attempt) changes nothing
  // the page was told; the flag is still written, so a waiting attempt ends.
  if (was_connected) co_await send_connection_update(false);
  connected_tx_.send(false);
}

awaitable<void> fan_out(std::vector<BoolSender>& senders, bool value, const char* what) {
  std::vector<std::size_t> gone;
  for (std::size_t i = 0; i < senders.size(); ++i) {
    // Sends go one after another, so a full channel delays those behind it as well as whoever
    // waits for the state lock.
    if (!co_await senders[i].send(value)) {
      log::warn("Failed to send {}: {}", what, "the receiving side is gone");
      gone.push_back(i);
    }
  }
  // Erases from the back so that the remaining indexes stay valid. With 1 and 3 gone, 3 is removed
  // first; starting with 1 would shift the entry at 3 down to 2.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) senders.erase(senders.begin() + static_cast<long>(*it));
}

awaitable<void> Handler::send_connection_update(bool value) {
  auto state = co_await state_.lock();
  log::info("sending connection update to {} listeners", state->connection_update_senders.size());
  co_await fan_out(state->connection_update_senders, value, "connection update");
}

awaitable<GResult<void>> Handler::run_with_timeout(awaitable<GResult<void>> op, std::string label) {
  auto r = co_await runtime::with_limit(std::move(op), timing_.limit);
  // An empty result means the limit passed. Errors from the operation itself come back unchanged,
  // which lets connect_device recognise a timeout and cancel the attempt.
  if (!r) co_return err(Error::timeout(std::move(label)));
  co_return std::move(*r);
}

// Diagnostics --------------------------------------------------------------------

awaitable<std::size_t> Handler::listener_count() {
  // Counts entries, so two subscriptions to one characteristic count as two.
  auto l = co_await listeners_->lock();
  co_return l->size();
}
awaitable<std::size_t> Handler::cached_characteristics() {
  auto state = co_await state_.lock();
  co_return state->known_characteristics.size();
}
awaitable<std::size_t> Handler::known_device_count() {
  auto known = co_await known_devices_->lock();
  co_return known->size();
}

}  // namespace velmora::gattway
