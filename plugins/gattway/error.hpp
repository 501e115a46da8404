/*
 * Defines the one error type the plug-in's operations return, and the result alias built on it. An
 * error is made either from a Bluetooth-layer error, by implicit conversion, or through a named
 * factory that fixes the kind and takes a detail where one is needed.
 */
#pragma once
// The plug-in's failures. The display text is what the page receives, letter for letter.

#include <string>

#include "platform/bluetooth/central.hpp"

namespace velmora::gattway {

class Error {
 public:
  enum class Kind {
    Central,
    UnknownPeripheral,
    CharacNotAvailable,
    NoDeviceConnected,
    HandlerNotInitialized,
    NoAdapters,
    DisconnectFailed,
    ConnectionFailed,
    InvalidFilterMask,
    Timeout,
  };

  Error() : kind_(Kind::Central) {}
  // The conversion wraps the layer's error whole, so its library and message remain available to
  // both text forms.
  Error(ble::CentralError e) : kind_(Kind::Central), central_(std::move(e)) {}  // NOLINT(implicit)
  static Error unknown_peripheral(std::string address) { return Error(Kind::UnknownPeripheral, std::move(address)); }
  static Error charac_not_available(std::string uuid) { return Error(Kind::CharacNotAvailable, std::move(uuid)); }
  static Error no_device_connected() { return Error(Kind::NoDeviceConnected); }
  static Error handler_not_initialized() { return Error(Kind::HandlerNotInitialized); }
  static Error no_adapters() { return Error(Kind::NoAdapters); }
  static Error disconnect_failed() { return Error(Kind::DisconnectFailed); }
  static Error connection_failed() { return Error(Kind::ConnectionFailed); }
  static Error invalid_filter_mask() { return Error(Kind::InvalidFilterMask); }
  static Error timeout(std::string label) { return Error(Kind::Timeout, std::move(label)); }

  Kind kind() const { return kind_; }
  // The text the page receives.
  std::string display() const;
  // The developer's form: variant name and carried value ("Timeout(Connect)").
  std::string structural() const;

 private:
  // Private, so outside code cannot pair a kind with a detail it does not carry.
  explicit Error(Kind k, std::string detail = {}) : kind_(k), detail_(std::move(detail)) {}
  Kind kind_;
  // An address, a UUID or an operation label, depending on the kind; empty for the others.
  std::string detail_;
  // Filled only by the converting constructor.
  ble::CentralError central_;
};

template <class T>
using GResult = Result<T, Error>;

inline Err<Error> err(Error e) { return Err<Error>{std::move(e)}; }

}  // namespace velmora::gattway
