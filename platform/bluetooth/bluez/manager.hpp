#pragma once
// The BlueZ backend of the central: org.bluez over the system bus with sdbus-c++.
// DBUS_SYSTEM_BUS_ADDRESS points it at another bus (the mock BlueZ of the tests).
// Nothing touches the bus until adapters() is first called.

#include <memory>

#include "platform/bluetooth/central.hpp"
#include "platform/runtime/mutex.hpp"

namespace velmora::ble::bluez {

inline constexpr const char* kLibrary = "BlueZ";

class Bus;

class Manager final : public ble::Manager {
 public:
  Manager();
  ~Manager() override;
  asio::awaitable<BleResult<AdapterList>> adapters() override;

 private:
  runtime::AsyncMutex opening_;  // overlapping first calls open one connection
  std::shared_ptr<Bus> bus_;
};

}  // namespace velmora::ble::bluez
