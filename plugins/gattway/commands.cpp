/*
 * Turns a call from the page into one typed Command by looking up its name and running the decoder
 * registered for it. Each decoder reads its arguments one by one through TAKE and leaves with the
 * first error, so a Command is built only when all its arguments were read. Nothing is carried out
 * here, and the name table is the only state, fixed once built.
 */
#include "plugins/gattway/commands.hpp"

#include <functional>
#include <unordered_map>

namespace velmora::gattway::cmd {

namespace {

using shell::args::optional;
using shell::args::required;

// Unwraps one decoded argument or returns its error from the enclosing decoder.
#define TAKE(var, expr)                       \
  auto var##_r = (expr);                      \
  if (!var##_r) return fail(var##_r.error()); \
  auto var = std::move(var##_r).value()

// TAKE declares a local under its first argument and may return, so it works only as a statement
// in a function returning Result. The quoted names are the keys the page sends.
Result<Command> scan(const shell::Call& c) {
  TAKE(timeout, required<std::uint64_t>(c, "timeout"));
  TAKE(on_devices, required<Channel>(c, "onDevices"));
  TAKE(allow, required<bool>(c, "allowIbeacons"));
  return Command(Scan{timeout, std::move(on_devices), allow});
}
Result<Command> connect(const shell::Call& c) {
  TAKE(address, required<std::string>(c, "address"));
  TAKE(on_disconnect, required<Channel>(c, "onDisconnect"));
  TAKE(allow, required<bool>(c, "allowIbeacons"));
  return Command(Connect{std::move(address), std::move(on_disconnect), allow});
}
Result<Command> connection_state(const shell::Call& c) {
  TAKE(update, required<Channel>(c, "update"));
  return Command(ConnectionState{std::move(update)});
}
// Arguments are checked in the order written: if both `characteristic` and `data` are bad, the
// error for `characteristic` is the one returned. The result of the optional `service` is passed
// on as it is, with no default chosen here.
Result<Command> send(const shell::Call& c) {
  TAKE(characteristic, required<Uuid>(c, "characteristic"));
  TAKE(service, optional<Uuid>(c, "service"));
  TAKE(data, required<Bytes>(c, "data"));
  TAKE(write_type, required<WriteType>(c, "writeType"));
  return Command(Send{characteristic, service, std::move(data), write_type});
}
// Takes the same arguments as send, except that `data` is read as text and handed on without
// conversion to bytes.
Result<Command> send_string(const shell::Call& c) {
  TAKE(characteristic, required<Uuid>(c, "characteristic"));
  TAKE(service, optional<Uuid>(c, "service"));
  TAKE(data, required<std::string>(c, "data"));
  TAKE(write_type, required<WriteType>(c, "writeType"));
  return Command(SendString{characteristic, service, std::move(data), write_type});
}
// The byte and text variants take the same arguments and differ only in the command type R, which
// the table picks. R is filled by position, so its fields must begin with characteristic and then
// service.
template <class R>
Result<Command> read(const shell::Call& c) {
  TAKE(characteristic, required<Uuid>(c, "characteristic"));
  TAKE(service, optional<Uuid>(c, "service"));
  return Command(R{characteristic, service});
}
// Shared in the same way by both subscriptions; `onData` is the channel that travels with the
// command.
template <class S>
Result<Command> subscribe(const shell::Call& c) {
  TAKE(characteristic, required<Uuid>(c, "characteristic"));
  TAKE(service, optional<Uuid>(c, "service"));
  TAKE(on_data, required<Channel>(c, "onData"));
  return Command(S{characteristic, service, std::move(on_data)});
}
// Names the characteristic alone; no service or channel is read.
Result<Command> unsubscribe(const shell::Call& c) {
  TAKE(characteristic, required<Uuid>(c, "characteristic"));
  return Command(Unsubscribe{characteristic});
}
Result<Command> scanning_state(const shell::Call& c) {
  TAKE(update, required<Channel>(c, "update"));
  return Command(ScanningState{std::move(update)});
}
Result<Command> check_permissions(const shell::Call& c) {
  TAKE(ask, required<bool>(c, "askIfDenied"));
  return Command(CheckPermissions{ask});
}
Result<Command> list_services(const shell::Call& c) {
  TAKE(address, required<std::string>(c, "address"));
  return Command(ListServices{std::move(address)});
}

#undef TAKE

using Decode = Result<Command> (*)(const shell::Call&);

// Built on the first call, which C++ makes safe even if several threads arrive together, and only
// read afterwards. A new command needs an entry here or decode() reports its name as unknown.
// Commands without arguments use captureless lambdas, which convert to the plain function pointer.
const std::unordered_map<std::string, Decode>& table() {
  static const std::unordered_map<std::string, Decode> t = {
      {"scan", scan},
      {"stop_scan", [](const shell::Call&) -> Result<Command> { return Command(StopScan{}); }},
      {"connect", connect},
      {"disconnect", [](const shell::Call&) -> Result<Command> { return Command(Disconnect{}); }},
      {"connection_state", connection_state},
      {"send", send},
      {"send_string", send_string},
      {"recv", read<Recv>},
      {"recv_string", read<RecvString>},
      {"subscribe", subscribe<Subscribe>},
      {"subscribe_string", subscribe<SubscribeString>},
      {"unsubscribe", unsubscribe},
      {"scanning_state", scanning_state},
      {"check_permissions", check_permissions},
      {"list_services", list_services},
      {"get_adapter_state", [](const shell::Call&) -> Result<Command> { return Command(GetAdapterState{}); }},
  };
  return t;
}

}  // namespace

// Has three outcomes: an empty optional for an unknown name, an error inside the optional for a
// known name with bad arguments, and a Command. A "scan" whose timeout cannot be read gives the
// second, so callers must test the optional before the Result.
std::optional<Result<Command>> decode(const shell::Call& call) {
  auto it = table().find(call.name);
  if (it == table().end()) return std::nullopt;
  return it->second(call);
}

}  // namespace velmora::gattway::cmd
