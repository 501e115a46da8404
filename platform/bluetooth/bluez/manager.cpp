// The BlueZ backend's entry: opens the bus connection on the first call and hands out
// one adapter object per org.bluez.Adapter1.
#include "platform/bluetooth/bluez/manager.hpp"

#include "platform/bluetooth/bluez/adapter.hpp"
#include "platform/bluetooth/bluez/bus.hpp"

namespace velmora::ble::bluez {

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
