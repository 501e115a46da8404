// What the Handler reports rather than moves: a device's services (connecting to it for
// the listing when it is not the connected one), the adapter's power state, and the
// registration of a connection-state channel.
#include "plugins/gattway/handler.hpp"

#include "platform/core/log.hpp"

namespace velmora::gattway {

using asio::awaitable;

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

awaitable<void> Handler::add_connection_update_channel(BoolSender sender) {
  auto state = co_await state_.lock();
  state->connection_update_senders.push_back(std::move(sender));
}

}  // namespace velmora::gattway
