#include "platform/bluetooth/bluez/manager.hpp"

namespace velmora::ble::bluez {

class Bus {};

Manager::Manager() = default;
Manager::~Manager() = default;

asio::awaitable<BleResult<AdapterList>> Manager::adapters() {
  co_return central_error(kLibrary, "not available");
}

}  // namespace velmora::ble::bluez
