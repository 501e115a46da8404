#include "plugins/gattway/handler.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/runtime/blocking.hpp"
#include "platform/runtime/timer.hpp"
#include "plugins/gattway/fan_out.hpp"

namespace velmora::gattway {

using asio::awaitable;
using runtime::Task;

namespace {

awaitable<void> run_hook(OnDisconnectHandler hook) {
  if (hook.async) co_await hook.async();
  else if (hook.sync) hook.sync();
}

}  // namespace

// --- handler -----------------------------------------------------------------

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
  if (event.kind == ble::CentralEvent::Kind::DeviceConnected) co_await handle_connect(event.id);
  else if (event.kind == ble::CentralEvent::Kind::DeviceDisconnected) co_await handle_disconnect(event.id);
}

awaitable<void> Handler::handle_connect(std::string id) {
  std::optional<std::string> current;
  {
    auto dev = co_await connected_device_.lock();
    if (*dev) current = (*dev)->id();
  }
  if (current && *current == id) {
    log::debug("connection to {} established", id);
    connected_tx_.send(true);
    log::debug("connected_tx updated");
  } else if (current) {
    log::warn("Unexpected connect event for device {}, connected device is {}", id, *current);
  } else {
    log::warn("connect event for device {} received without waiting for connection", id);
  }
}

awaitable<void> Handler::tear_down(HandlerState& state) {
  if (state.notify_task) {
    state.notify_task->stop();
    state.notify_task.reset();
  }
  {
    auto l = co_await listeners_->lock();
    l->clear();
  }
  if (auto hook = std::move(state.on_disconnect)) {
    state.on_disconnect.reset();
    co_await run_hook(std::move(*hook));
  }
  state.known_characteristics.clear();
}

awaitable<void> Handler::handle_disconnect(std::string id) {
  std::optional<std::string> current;
  {
    auto dev = co_await connected_device_.lock();
    if (*dev) current = (*dev)->id();
  }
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
      dev->reset();
    }
    was_connected = connected_rx_.current();
    co_await tear_down(*state);
  }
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
    if (!co_await senders[i].send(value)) {
      log::warn("Failed to send {}: {}", what, "the receiving side is gone");
      gone.push_back(i);
    }
  }
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) senders.erase(senders.begin() + static_cast<long>(*it));
}

awaitable<void> Handler::send_connection_update(bool value) {
  auto state = co_await state_.lock();
  log::info("sending connection update to {} listeners", state->connection_update_senders.size());
  co_await fan_out(state->connection_update_senders, value, "connection update");
}

awaitable<void> Handler::add_connection_update_channel(BoolSender sender) {
  auto state = co_await state_.lock();
  state->connection_update_senders.push_back(std::move(sender));
}

awaitable<GResult<void>> Handler::run_with_timeout(awaitable<GResult<void>> op, std::string label) {
  auto r = co_await runtime::with_limit(std::move(op), timing_.limit);
  if (!r) co_return err(Error::timeout(std::move(label)));
  co_return std::move(*r);
}

// Reports ------------------------------------------------------------------------

awaitable<GResult<std::vector<Service>>> Handler::discover_services(std::string address) {
  std::shared_ptr<ble::Peripheral> device;
  bool already = false;
  {
    auto dev = co_await connected_device_.lock();
    if (*dev && (*dev)->address() == address) {
      device = *dev;
      already = true;
    }
  }
  if (!device) {
    {
      auto known = co_await known_devices_->lock();
      auto it = known->find(address);
      if (it == known->end()) co_return err(Error::unknown_peripheral(address));
      device = it->second;
    }
    auto linked = co_await device->is_connected();
    if (!linked) co_return err(Error(linked.error()));
    if (linked.value()) {
      already = true;
    } else {
      co_await retire_other_device(address);
      auto connected = co_await connect_device(address);
      if (!connected) {
        co_await drop_failed_device(address);
        log::error("Failed to connect for discovery: {}", connected.error().display());
        co_return err(connected.error());
      }
      // The temporary connection is announced like any other, so the page sees true
      // now and false at its disconnect.
      co_await send_connection_update(true);
    }
  }
  log::debug("discovering services on {}", address);
  auto services = device->services();
  if (services.empty()) {
    auto discovery = [](std::shared_ptr<ble::Peripheral> p) -> awaitable<GResult<void>> {
      auto r = co_await p->discover_services();
      if (!r) co_return err(Error(r.error()));
      co_return GResult<void>{};
    };
    auto op = discovery(device);
    auto found = co_await run_with_timeout(std::move(op), "discover services");
    if (!found) co_return err(found.error());
    services = device->services();
  }
  std::vector<Service> out;
  for (const auto& s : services) out.push_back(Service::from(s));
  if (already) co_return out;

  auto flag = connected_rx_;
  if (flag.read_and_mark()) {
    auto closed = co_await device->disconnect();
    if (!closed) co_return err(Error(closed.error()));
    log::debug("waiting for disconnect event");
    co_await flag.changed();
  }
  co_return out;
}

awaitable<AdapterState> Handler::get_adapter_state() {
  auto s = co_await adapter_->adapter_state();
  if (!s) {
    log::error("Failed to get adapter state: {}", s.error().text());
    co_return AdapterState::Unknown;
  }
  co_return from_central(s.value());
}

// Diagnostics --------------------------------------------------------------------

awaitable<std::size_t> Handler::listener_count() {
  auto l = co_await listeners_->lock();
  co_return l->size();
}
awaitable<std::size_t> Handler::cached_characteristics() {
  auto state = co_await state_.lock();
  co_return state->known_characteristics.size();
}
awaitable<std::optional<std::string>> Handler::current_device_id() {
  auto dev = co_await connected_device_.lock();
  if (!*dev) co_return std::nullopt;
  co_return (*dev)->id();
}
awaitable<std::size_t> Handler::known_device_count() {
  auto known = co_await known_devices_->lock();
  co_return known->size();
}

}  // namespace velmora::gattway