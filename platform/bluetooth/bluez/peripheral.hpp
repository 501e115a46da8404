#pragma once
// A BlueZ device as a peripheral: org.bluez.Device1 and its GATT objects, read from the
// bus's mirror and called through the bus thread.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/bluetooth/bluez/bus.hpp"
#include "platform/runtime/mutex.hpp"

namespace velmora::ble::bluez {

class BluezPeripheral final : public Peripheral, public std::enable_shared_from_this<BluezPeripheral> {
 public:
  BluezPeripheral(std::shared_ptr<Bus> bus, std::string path, std::string address);
  ~BluezPeripheral() override;

  std::string id() const override { return address_; }
  std::string address() const override { return address_; }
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

  // From the bus thread: a Value change of the characteristic at `char_path`.
  void on_value(const std::string& char_path, Bytes value);
  // From the bus thread, after it has closed this device's notification sockets.
  void on_link_down();

 private:
  std::vector<Service> services_locked() const;
  std::optional<std::string> char_path(const Characteristic& c) const;

  std::shared_ptr<Bus> bus_;
  std::string path_;
  std::string address_;
  std::shared_ptr<NotificationStreams> streams_ = std::make_shared<NotificationStreams>();
  std::mutex m_;
  std::map<std::string, Characteristic> started_;  // StartNotify subscriptions, by path
  runtime::AsyncMutex subscribing_;
};

}  // namespace velmora::ble::bluez
