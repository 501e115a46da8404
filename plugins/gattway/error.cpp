/*
 * Turns a stored failure into text in two forms, one for the page and one for developers. Both
 * switch on the kind and add the carried detail only where the kind has one; a Central failure
 * takes its text from the Bluetooth layer's own error instead.
 */
#include "plugins/gattway/error.hpp"

namespace velmora::gattway {

std::string Error::display() const {
  switch (kind_) {
    case Kind::Central: return central_.text();
    case Kind::UnknownPeripheral: return "There is no peripheral with id: " + detail_;
    case Kind::CharacNotAvailable: return "Characteristic " + detail_ + " not available";
    case Kind::NoDeviceConnected: return "No device connected";
    case Kind::HandlerNotInitialized: return "Handler not initialized";
    case Kind::NoAdapters: return "no bluetooth adapters found";
    case Kind::DisconnectFailed: return "Unknonwn error during disconnect";
    case Kind::ConnectionFailed: return "Unknown error during connect";
    case Kind::InvalidFilterMask: return "Mask must match manufacturer data length";
    // The detail is the label of the operation that ran out of time: "Connect" gives "Timeout
    // during execution of Connect".
    case Kind::Timeout: return "Timeout during execution of " + detail_;
  }
  // Reached only if kind_ holds none of the listed values.
  return {};
}

std::string Error::structural() const {
  switch (kind_) {
    case Kind::Central: return "Central(" + central_.library + ": " + central_.message + ")";
    case Kind::UnknownPeripheral: return "UnknownPeripheral(" + detail_ + ")";
    case Kind::CharacNotAvailable: return "CharacNotAvailable(" + detail_ + ")";
    case Kind::NoDeviceConnected: return "NoDeviceConnected";
    case Kind::HandlerNotInitialized: return "HandlerNotInitialized";
    case Kind::NoAdapters: return "NoAdapters";
    case Kind::DisconnectFailed: return "DisconnectFailed";
    case Kind::ConnectionFailed: return "ConnectionFailed";
    case Kind::InvalidFilterMask: return "InvalidFilterMask";
    case Kind::Timeout: return "Timeout(" + detail_ + ")";
  }
  return {};
}

}  // namespace velmora::gattway
