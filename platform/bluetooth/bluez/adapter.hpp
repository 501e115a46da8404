/*
 * Presents one BlueZ adapter, named by its object path, through the general adapter interface.
 * Scanning and power state are asked over the shared bus connection, while the peripheral list
 * comes from that connection's mirror and events from its listener list.
 */
#pragma once
// A BlueZ adapter (org.bluez.Adapter1) as the central's adapter.

#include <memory>
#include <string>
#include <vector>

#include "platform/bluetooth/bluez/bus.hpp"

namespace velmora::ble::bluez {

class BluezAdapter final : public Adapter {
 public:
  BluezAdapter(std::shared_ptr<Bus> bus, std::string path);

  asio::awaitable<BleResult<EventStream>> events() override;
  asio::awaitable<BleResult<void>> start_scan(std::vector<Uuid> services) override;
  asio::awaitable<BleResult<void>> stop_scan() override;
  asio::awaitable<BleResult<PeripheralList>> peripherals() override;
  asio::awaitable<BleResult<CentralState>> adapter_state() override;

 private:
  std::shared_ptr<Bus> bus_;
  std::string path_;
};

}  // namespace velmora::ble::bluez
