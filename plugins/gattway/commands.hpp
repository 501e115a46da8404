#pragma once
// The sixteen commands of the plug-in and the decoding of their arguments, in the
// order the pages rely on: the first missing or mistyped argument decides the error.
// Nothing here touches the radio.

#include <optional>
#include <string>
#include <variant>

#include "platform/webview/args.hpp"
#include "platform/webview/call.hpp"
#include "plugins/gattway/models.hpp"

namespace velmora::gattway::cmd {

using shell::Channel;

struct Scan {
  std::uint64_t timeout;
  Channel on_devices;
  bool allow_ibeacons;
};
struct StopScan {};
struct Connect {
  std::string address;
  Channel on_disconnect;
  bool allow_ibeacons;
};
struct Disconnect {};
struct ConnectionState {
  Channel update;
};
struct Send {
  Uuid characteristic;
  std::optional<Uuid> service;
  Bytes data;
  WriteType write_type;
};
struct SendString {
  Uuid characteristic;
  std::optional<Uuid> service;
  std::string data;
  WriteType write_type;
};
struct Recv {
  Uuid characteristic;
  std::optional<Uuid> service;
};
struct RecvString {
  Uuid characteristic;
  std::optional<Uuid> service;
};
struct Subscribe {
  Uuid characteristic;
  std::optional<Uuid> service;
  Channel on_data;
};
struct SubscribeString {
  Uuid characteristic;
  std::optional<Uuid> service;
  Channel on_data;
};
struct Unsubscribe {
  Uuid characteristic;
};
struct ScanningState {
  Channel update;
};
struct CheckPermissions {
  bool ask_if_denied;
};
struct ListServices {
  std::string address;
};
struct GetAdapterState {};

using Command =
    std::variant<Scan, StopScan, Connect, Disconnect, ConnectionState, Send, SendString, Recv, RecvString, Subscribe,
                 SubscribeString, Unsubscribe, ScanningState, CheckPermissions, ListServices, GetAdapterState>;

// nullopt: the name is not one of the sixteen (exact, case-sensitive). Otherwise the
// decoded command or the "invalid args …" text.
std::optional<Result<Command>> decode(const shell::Call& call);

}  // namespace velmora::gattway::cmd
