/*
 * Renders a central event as short text: the name of its kind with the peripheral's id in
 * parentheses, or with the adapter state for a state update, whose id is empty.
 */
#include "platform/bluetooth/central.hpp"

namespace velmora::ble {

std::string describe(const CentralEvent& event) {
  switch (event.kind) {
    case CentralEvent::Kind::DeviceDiscovered: return "DeviceDiscovered(" + event.id + ")";
    case CentralEvent::Kind::DeviceUpdated: return "DeviceUpdated(" + event.id + ")";
    case CentralEvent::Kind::DeviceConnected: return "DeviceConnected(" + event.id + ")";
    case CentralEvent::Kind::DeviceDisconnected: return "DeviceDisconnected(" + event.id + ")";
    case CentralEvent::Kind::ManufacturerDataAdvertisement: return "ManufacturerDataAdvertisement(" + event.id + ")";
    case CentralEvent::Kind::ServiceDataAdvertisement: return "ServiceDataAdvertisement(" + event.id + ")";
    case CentralEvent::Kind::ServicesAdvertisement: return "ServicesAdvertisement(" + event.id + ")";
    case CentralEvent::Kind::StateUpdate: {
      // A state other than PoweredOn and PoweredOff prints as "Unknown".
      const char* s = event.state == CentralState::PoweredOn    ? "PoweredOn"
                      : event.state == CentralState::PoweredOff ? "PoweredOff"
                                                                : "Unknown";
      return std::string("StateUpdate(") + s + ")";
    }
  }
  // Reached only if kind holds a value outside the enumerators. The switch has no default, so a
  // compiler can warn when a new kind has no case.
  return "Unknown";
}

}  // namespace velmora::ble
