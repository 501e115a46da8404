// The connection lifecycle: connecting (a first discovery when no device is known, the end
// of another device's connection, the retries), the one attempt that waits for the
// connected event, the characteristic cache it fills, and disconnecting.
#include "plugins/gattway/handler.hpp"

#include "platform/core/log.hpp"
#include "platform/runtime/timer.hpp"

namespace velmora::gattway {

using asio::awaitable;
using runtime::Task;

awaitable<void> Handler::retire_other_device(const std::string& address) {
  std::shared_ptr<ble::Peripheral> old;
  bool was_connected = false;
  {
    auto state = co_await state_.lock();
    {
      auto dev = co_await connected_device_.lock();
      if (*dev && (*dev)->id() != address) old = std::exchange(*dev, nullptr);
    }
    if (!old) co_return;
    log::info("replacing device {} by {}", old->id(), address);
    was_connected = connected_rx_.current();
    co_await tear_down(*state);
  }
  co_await announce_disconnected(was_connected);
  // The link itself goes too; its own disconnect event then names no current device.
  auto closed = co_await old->disconnect();
  if (!closed) log::warn("Failed to disconnect the previous device: {}", closed.error().text());
}

awaitable<GResult<void>> Handler::connect(std::string address, OnDisconnectHandler hook, bool allow_ibeacons) {
  bool none_known;
  {
    auto known = co_await known_devices_->lock();
    none_known = known->empty();
  }
  if (none_known) {
    auto started = co_await discover(std::nullopt, timing_.connect_discovery_ms, ScanFilter{}, allow_ibeacons);
    if (!started) co_return started;
    std::optional<Task> task;
    {
      auto state = co_await state_.lock();
      task = state->scan_task;
    }
    if (task) co_await task->join();
  }
  (void)co_await stop_scan();
  co_await retire_other_device(address);

  GResult<void> attempt = err(Error::connection_failed());
  for (int i = 1; i <= 3; ++i) {
    attempt = co_await connect_device(address);
    if (attempt) break;
    if (i < 3) {
      log::warn("Failed to connect device, retrying in 1s: {}", attempt.error().display());
      co_await runtime::sleep_for(timing_.connect_retry);
    }
  }
  if (!attempt) {
    co_await drop_failed_device(address);
    log::error("Failed to connect device: {}", attempt.error().display());
    co_return attempt;
  }

  log::debug("locking state");
  {
    auto state = co_await state_.lock();
    // Held from here to the task's start: the services cached and the device handed to
    // the notification task are then the same, current one.
    auto dev = co_await connected_device_.lock();
    // Another call may have made another device current since the attempt, or ended it.
    if (!*dev || (*dev)->id() != address) co_return err(Error::no_device_connected());
    state->on_disconnect = std::move(hook);
    log::debug("connecting services");
    auto services = co_await connect_services(*state, **dev);
    if (!services) co_return services;
    log::debug("Starting notification task");
    // A task of an earlier connection to this device would deliver every
    // notification a second time.
    if (state->notify_task) state->notify_task->stop();
    auto body = [device = *dev, listeners = listeners_, workers = workers_, blocking = blocking_]() {
      return listen_notify(device, listeners, workers, blocking);
    };
    state->notify_task = Task::spawn(workers_, std::move(body));
  }
  co_await send_connection_update(true);
  log::info("connecting done");
  co_return GResult<void>{};
}

awaitable<GResult<void>> Handler::connect_device(std::string address) {
  log::debug("connecting to {}", address);
  auto flag = connected_rx_;
  auto known = co_await known_devices_->lock();
  auto it = known->find(address);
  if (it == known->end()) co_return err(Error::unknown_peripheral(address));
  auto peripheral = it->second;
  {
    auto dev = co_await connected_device_.lock();
    *dev = peripheral;
  }
  auto already = co_await peripheral->is_connected();
  if (!already) co_return err(Error(already.error()));
  if (already.value()) {
    log::debug("Device already connected");
    connected_tx_.send(true);
    co_return GResult<void>{};
  }
  log::debug("Connecting to device");
  // The library's connect and the wait for its connected event share one limit, so a
  // lost event cannot hold the known devices for good.
  auto attempt = [](std::shared_ptr<ble::Peripheral> p,
                    runtime::Watch<bool>::Reader& flag) -> awaitable<GResult<void>> {
    (void)flag.read_and_mark();
    auto linked = co_await p->connect();
    if (!linked) co_return err(Error(linked.error()));
    if (!flag.has_changed() && !flag.current()) {
      log::info("waiting for connection event");
      co_await flag.changed();
    }
    co_return GResult<void>{};
  };
  auto op = attempt(peripheral, flag);
  auto outcome = co_await run_with_timeout(std::move(op), "Connect");
  if (!outcome) {
    if (outcome.error().kind() == Error::Kind::Timeout) {
      // The abandoned attempt was cancelled; make sure the library does not finish it.
      auto closed = co_await peripheral->disconnect();
      if (!closed) log::warn("Failed to cancel the connection attempt: {}", closed.error().text());
    }
    co_return outcome;
  }
  if (flag.current()) {
    log::info("device connected");
    co_return GResult<void>{};
  }
  log::warn("Still not connected after connection event");
  co_return err(Error::connection_failed());
}

awaitable<GResult<void>> Handler::connect_services(HandlerState& state, ble::Peripheral& device) {
  log::debug("starting service discovery");
  auto found = co_await device.discover_services();
  if (!found) co_return err(Error(found.error()));
  log::debug("service discovery done");
  for (const auto& s : device.services())
    for (const auto& c : s.characteristics) state.known_characteristics.push_back(c);
  co_return GResult<void>{};
}

awaitable<void> Handler::drop_failed_device(const std::string& address) {
  // Under `state`, so this cannot fall between another connect's service discovery and
  // the start of its notification task; and only our own device: one that another call
  // has made current since is not ours to clear.
  auto state = co_await state_.lock();
  auto dev = co_await connected_device_.lock();
  if (*dev && (*dev)->id() != address) co_return;
  dev->reset();
  connected_tx_.send(false);
}

awaitable<GResult<void>> Handler::disconnect() {
  log::debug("disconnect triggered by user");
  auto flag = connected_rx_;
  std::shared_ptr<ble::Peripheral> device;
  {
    auto dev = co_await connected_device_.lock();
    if (!*dev) {
      log::debug("no device connected");
      co_return err(Error::no_device_connected());
    }
    device = *dev;
    auto linked = co_await device->is_connected();
    if (linked && linked.value()) {
      const bool flagged = flag.read_and_mark();
      if (flagged) {
        auto closed = co_await device->disconnect();
        if (!closed) co_return err(Error(closed.error()));
        dev.unlock();
        log::debug("waiting for disconnect event");
        co_await flag.changed();
        if (flag.current()) co_return err(Error::disconnect_failed());
        co_return GResult<void>{};
      }
      // The library says connected while the flag says not (a connected event was
      // lost): close the link and end the connection here rather than wait.
      auto closed = co_await device->disconnect();
      if (!closed) co_return err(Error(closed.error()));
      dev.unlock();
      co_await handle_disconnect(device->id());
      co_return GResult<void>{};
    }
    log::debug("device is not connected");
  }
  // The link is gone (or cannot be asked about). A connection the Handler still believes
  // in lost its disconnect event: end it here. Otherwise this is a connect attempt under
  // way, which is left alone.
  bool hooked;
  {
    auto state = co_await state_.lock();
    hooked = state->on_disconnect.has_value();
  }
  if (connected_rx_.current() || hooked) co_await handle_disconnect(device->id());
  co_return err(Error::no_device_connected());
}

}  // namespace velmora::gattway
