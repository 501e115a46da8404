/*
 * Checks the two edges where the plug-in meets the page: how call arguments become typed commands,
 * and how Bluetooth records become JSON. For the first, call_of wraps a name and arguments into a
 * shell call, cmd::decode turns it into a command or a rejection, and error_of reduces the result
 * to one string that a table can compare. For the second, library records are filled in by hand,
 * converted by the `from` functions and rendered by to_json. No adapter, bus or thread is
 * involved, so a failure points at decoding or rendering alone.
 */
#include <gtest/gtest.h>

#include "plugins/gattway/commands.hpp"
#include "plugins/gattway/tests/fakes.hpp"

using namespace velmora;
using namespace velmora::gattway;

namespace {

// Kept in lower case because a test below compares it with Uuid::str(), which writes lower case.
const char* kEcg = "0000ec09-0000-1000-8000-00805f9b34fb";

// Builds a call that can be decoded without a page. The reply discards its outcome, and the
// channel factory makes an accepting channel for whatever id it is given, so a channel argument
// can fail only on its own form and not because the id is unknown. With `bytes` set, the call is
// marked as carrying a bytes payload instead of JSON arguments.
shell::Call call_of(const std::string& name, json args, bool bytes = false) {
  shell::Call c{"plugin:gattway|" + name,
                "gattway",
                name,
                std::move(args),
                bytes,
                "main",
                shell::Reply([](shell::Outcome) {}),
                [](std::uint32_t id) { return shell::Channel(id, [](json) { return true; }); }};
  return c;
}

// Flattens the two layers of the decode result. An empty outer result means that the name is not a
// command of this plug-in, which is different from a rejection: `Scan` gives `<not handled>`,
// while `scan` with no arguments gives an error text. The decoded command itself is dropped, so
// `<ok>` says only that the arguments were accepted.
std::string error_of(const std::string& name, json args) {
  auto d = cmd::decode(call_of(name, std::move(args)));
  if (!d) return "<not handled>";
  if (*d) return "<ok>";
  return d->error();
}

// One table row. `args` is a json value and not necessarily an object, so a row can also pass
// null, as the one for `disconnect` does.
struct Case {
  const char* command;
  json args;
  const char* expected;  // "<ok>" or the full rejection text
};

}  // namespace

// Arguments are decoded one after another and the first bad one decides the text: `scan` with an
// empty object lacks three keys but names only `timeout`. Numbers are split into two kinds of
// failure. An integer outside the range is an invalid value, such as -1 for u64 or 256 for u8,
// while 1.5 and 1e30 are an invalid type, whatever their size. The largest accepted timeout is
// 18446744073709551615, which is 2^64 - 1, and 0 is accepted too.
TEST(Decode, ArgumentTableGivesTheExactTexts) {
  // The text form of a channel reference with id 1; call_of accepts any id, so the number has no
  // meaning here. The table also covers both ways to get it wrong: the number 5 is an invalid
  // type, while `__CHANNEL__:x` is a string and therefore an invalid value.
  const json ch = "__CHANNEL__:1";
  // The writeType rows follow the branches of its decoder. A string must match a variant exactly,
  // so `WithResponse` is unknown. An object is checked for its size first, then its key, then its
  // value: an empty object and one with two keys both fail on the size, `withresponse` fails on
  // the key, and `withResponse` with the value 1 fails last, because the value must be null.
  // Anything else, null included, is an invalid type. Empty containers are spelled json::array()
  // and json::object() because bare braces would not tell which is meant.
  const std::vector<Case> cases = {
      // scan: timeout, onDevices, allowIbeacons in this order
      {"scan", {{"timeout", 1000}, {"onDevices", ch}, {"allowIbeacons", false}}, "<ok>"},
      {"scan", {{"timeout", 0}, {"onDevices", ch}, {"allowIbeacons", true}}, "<ok>"},
      {"scan", {{"timeout", 18446744073709551615ull}, {"onDevices", ch}, {"allowIbeacons", true}}, "<ok>"},
      {"scan",
       {{"timeout", 1000}, {"onDevices", ch}},
       "invalid args `allowIbeacons` for command `scan`: command scan missing required key allowIbeacons"},
      {"scan", json::object(), "invalid args `timeout` for command `scan`: command scan missing required key timeout"},
      {"scan",
       {{"timeout", -1}, {"onDevices", ch}, {"allowIbeacons", true}},
       "invalid args `timeout` for command `scan`: invalid value: integer `-1`, expected u64"},
      {"scan",
       {{"timeout", 1.5}, {"onDevices", ch}, {"allowIbeacons", true}},
       "invalid args `timeout` for command `scan`: invalid type: floating point `1.5`, expected u64"},
      {"scan",
       {{"timeout", 1e30}, {"onDevices", ch}, {"allowIbeacons", true}},
       "invalid args `timeout` for command `scan`: invalid type: floating point `1e+30`, expected u64"},
      {"scan",
       {{"timeout", "100"}, {"onDevices", ch}, {"allowIbeacons", true}},
       "invalid args `timeout` for command `scan`: invalid type: string \"100\", expected u64"},
      {"scan",
       {{"timeout", 100}, {"onDevices", 5}, {"allowIbeacons", true}},
       "invalid args `onDevices` for command `scan`: invalid type: integer `5`, expected a channel reference"},
      {"scan",
       {{"timeout", 100}, {"onDevices", ch}, {"allowIbeacons", "yes"}},
       "invalid args `allowIbeacons` for command `scan`: invalid type: string \"yes\", expected a boolean"},
      // connect
      {"connect", {{"address", "AA:BB:CC:DD:EE:FF"}, {"onDisconnect", ch}, {"allowIbeacons", false}}, "<ok>"},
      {"connect",
       {{"address", 7}, {"onDisconnect", ch}, {"allowIbeacons", false}},
       "invalid args `address` for command `connect`: invalid type: integer `7`, expected a string"},
      // send: characteristic, service, data, writeType
      {"send", {{"characteristic", kEcg}, {"data", {1, 2}}, {"writeType", "withResponse"}}, "<ok>"},
      {"send",
       {{"characteristic", kEcg}, {"service", nullptr}, {"data", {1}}, {"writeType", "withoutResponse"}},
       "<ok>"},
      {"send", {{"characteristic", kEcg}, {"data", {1}}, {"writeType", {{"withoutResponse", nullptr}}}}, "<ok>"},
      {"send", {{"characteristic", kEcg}, {"data", json::array()}, {"writeType", {{"withResponse", nullptr}}}}, "<ok>"},
      {"send",
       {{"characteristic", "0000EC09-0000-1000-8000-00805F9B34FB"}, {"data", {1}}, {"writeType", "withResponse"}},
       "<ok>"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", "WithResponse"}},
       "invalid args `writeType` for command `send`: unknown variant `WithResponse`, expected `withResponse` or `withoutResponse`"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", {{"withResponse", 1}}}},
       "invalid args `writeType` for command `send`: invalid type: integer `1`, expected unit variant"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", {{"withresponse", nullptr}}}},
       "invalid args `writeType` for command `send`: unknown variant `withresponse`, expected `withResponse` or `withoutResponse`"},
      {"send",
       {{"characteristic", kEcg},
        {"data", {1}},
        {"writeType", {{"withResponse", nullptr}, {"withoutResponse", nullptr}}}},
       "invalid args `writeType` for command `send`: invalid value: map, expected map with a single key"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", json::object()}},
       "invalid args `writeType` for command `send`: invalid value: map, expected map with a single key"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", 0}},
       "invalid args `writeType` for command `send`: invalid type: integer `0`, expected enum WriteType"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", nullptr}},
       "invalid args `writeType` for command `send`: invalid type: null, expected enum WriteType"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", true}},
       "invalid args `writeType` for command `send`: invalid type: boolean `true`, expected enum WriteType"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1}}, {"writeType", json::array()}},
       "invalid args `writeType` for command `send`: invalid type: sequence, expected enum WriteType"},
      {"send",
       {{"characteristic", kEcg}, {"data", {256}}, {"writeType", "withResponse"}},
       "invalid args `data` for command `send`: invalid value: integer `256`, expected u8"},
      {"send",
       {{"characteristic", kEcg}, {"data", {-1}}, {"writeType", "withResponse"}},
       "invalid args `data` for command `send`: invalid value: integer `-1`, expected u8"},
      {"send",
       {{"characteristic", kEcg}, {"data", {1.5}}, {"writeType", "withResponse"}},
       "invalid args `data` for command `send`: invalid type: floating point `1.5`, expected u8"},
      {"send",
       {{"characteristic", kEcg}, {"data", "abc"}, {"writeType", "withResponse"}},
       "invalid args `data` for command `send`: invalid type: string \"abc\", expected a sequence"},
      // data is decoded before writeType: a bad data wins over a bad writeType
      {"send",
       {{"characteristic", kEcg}, {"data", {300}}, {"writeType", "nope"}},
       "invalid args `data` for command `send`: invalid value: integer `300`, expected u8"},
      {"send",
       {{"characteristic", "0000ec09-0000-1000-8000-00805f9b34f"}, {"data", {1}}, {"writeType", "withResponse"}},
       "invalid args `characteristic` for command `send`: invalid value: string \"0000ec09-0000-1000-8000-00805f9b34f\", expected a UUID of the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"},
      {"send",
       {{"characteristic", "0000ec09x0000-1000-8000-00805f9b34fb"}, {"data", {1}}, {"writeType", "withResponse"}},
       "invalid args `characteristic` for command `send`: invalid value: string \"0000ec09x0000-1000-8000-00805f9b34fb\", expected a UUID of the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"},
      {"send",
       {{"characteristic", "0000ec090000100080000805f9b34fbz"}, {"data", {1}}, {"writeType", "withResponse"}},
       "invalid args `characteristic` for command `send`: invalid value: string \"0000ec090000100080000805f9b34fbz\", expected a UUID of the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"},
      {"send",
       {{"characteristic", 9}, {"data", {1}}, {"writeType", "withResponse"}},
       "invalid args `characteristic` for command `send`: invalid type: integer `9`, expected a UUID string"},
      {"send",
       {{"characteristic", kEcg}, {"service", 1}, {"data", {1}}, {"writeType", "withResponse"}},
       "invalid args `service` for command `send`: invalid type: integer `1`, expected a UUID string"},
      // send_string
      {"send_string", {{"characteristic", kEcg}, {"data", "abc"}, {"writeType", "withResponse"}}, "<ok>"},
      {"send_string",
       {{"characteristic", kEcg}, {"data", {97}}, {"writeType", "withResponse"}},
       "invalid args `data` for command `send_string`: invalid type: sequence, expected a string"},
      // reads and subscriptions
      {"recv", {{"characteristic", kEcg}}, "<ok>"},
      {"recv_string", json::object(),
       "invalid args `characteristic` for command `recv_string`: command recv_string missing required key characteristic"},
      {"subscribe", {{"characteristic", kEcg}, {"onData", ch}}, "<ok>"},
      {"subscribe",
       {{"characteristic", kEcg}},
       "invalid args `onData` for command `subscribe`: command subscribe missing required key onData"},
      {"subscribe_string",
       {{"characteristic", kEcg}, {"onData", "__CHANNEL__:x"}},
       "invalid args `onData` for command `subscribe_string`: invalid value: string \"__CHANNEL__:x\", expected a channel reference"},
      {"unsubscribe", {{"characteristic", kEcg}}, "<ok>"},
      {"scanning_state", {{"update", ch}}, "<ok>"},
      {"connection_state", json::object(),
       "invalid args `update` for command `connection_state`: command connection_state missing required key update"},
      {"check_permissions", {{"askIfDenied", false}}, "<ok>"},
      {"check_permissions", json::object(),
       "invalid args `askIfDenied` for command `check_permissions`: command check_permissions missing required key askIfDenied"},
      {"list_services", {{"address", "AA:BB:CC:DD:EE:FF"}}, "<ok>"},
      {"stop_scan", json::object(), "<ok>"},
      {"disconnect", nullptr, "<ok>"},
      {"get_adapter_state", json::object(), "<ok>"},
      // names outside the sixteen are not this plug-in's
      {"Scan", json::object(), "<not handled>"},
      {"scan_", json::object(), "<not handled>"},
      {"get_adapter_State", json::object(), "<not handled>"},
  };
  // EXPECT rather than ASSERT, so one wrong text does not hide the rows after it.
  for (const auto& c : cases) {
    // All rows fail at the same source line; the trace adds the command and its arguments to tell
    // them apart.
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(error_of(c.command, c.args), c.expected);
  }
}

// The page may send either letter case, but must get one spelling back, or its own string
// comparisons of UUIDs would break.
TEST(Decode, UuidsAreReadInEitherCaseAndWrittenInLowerCase) {
  auto d = cmd::decode(call_of("recv", {{"characteristic", "0000EC09-0000-1000-8000-00805F9B34FB"},
                                        {"service", "0000EC00-0000-1000-8000-00805F9B34FB"}}));
  // Both layers are tested before value() is used: the outer one for a known command, the inner
  // one for accepted arguments.
  ASSERT_TRUE(d && *d);
  // A reference into `d`, which must stay alive while `r` is used. std::get throws if the decoder
  // chose another command type.
  const auto& r = std::get<cmd::Recv>(d->value());
  EXPECT_EQ(r.characteristic.str(), kEcg);
  // The service is optional in a read, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(r.service);
  EXPECT_EQ(r.service->str(), "0000ec00-0000-1000-8000-00805f9b34fb");
}

TEST(Decode, ABytesPayloadNamesTheFirstKey) {
  // The arguments are null and the bytes flag is set. The rejection must blame the payload kind
  // and not report `askIfDenied` as a missing key.
  auto d = cmd::decode(call_of("check_permissions", nullptr, true));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->error(),
            "invalid args `askIfDenied` for command `check_permissions`: command check_permissions expected a value "
            "for key askIfDenied but the IPC call used a bytes payload");
}

TEST(Records, DeviceJsonAndOrdering) {
  // No properties at all, as for a peripheral of which only the address is known; the fallbacks
  // for name and signal strength are checked on this record.
  BleDevice a = BleDevice::from_properties("AA:00:00:00:00:02", std::nullopt, false);
  ble::PeripheralProperties p;
  p.local_name = "Sensor";
  // The key appears in the JSON as decimal text: 0x004C is 4 * 16 + 12 = 76.
  p.manufacturer_data[0x004C] = {1, 2};
  // Parsed from mixed case on purpose; the JSON key is expected in lower case.
  p.service_data[*Uuid::parse("0000ec00-0000-1000-8000-00805F9B34FB")] = {9};
  // A 16-bit id is widened into the Bluetooth base UUID, so 0x180f is written as
  // 0000180f-0000-1000-8000-00805f9b34fb.
  p.services = {Uuid::from_u16(0x180f)};
  p.rssi = -40;
  BleDevice b = BleDevice::from_properties("AA:00:00:00:00:01", p, true);
  // Put in the wrong order, :02 before :01, so that j[0] is the second record only if the sort
  // worked.
  std::vector<BleDevice> list{a, b};
  sort_by_address(list);
  auto j = to_json(list);
  EXPECT_EQ(j[0]["address"], "AA:00:00:00:00:01");
  EXPECT_EQ(j[0]["name"], "Sensor");
  EXPECT_EQ(j[0]["isConnected"], true);
  EXPECT_EQ(j[0]["isBonded"], false);
  EXPECT_EQ(j[0]["manufacturerData"]["76"], json({1, 2}));
  EXPECT_EQ(j[0]["serviceData"]["0000ec00-0000-1000-8000-00805f9b34fb"], json({9}));
  EXPECT_EQ(j[0]["services"][0], "0000180f-0000-1000-8000-00805f9b34fb");
  EXPECT_EQ(j[0]["rssi"], -40);
  // The transmit power was never set. Its key stays in the object with a null value, so the page
  // finds the same nine keys on each device.
  EXPECT_TRUE(j[0]["txPowerLevel"].is_null());
  // Collects the keys as the object iterates them, since the lookups by name above would pass in
  // any order.
  std::vector<std::string> keys;
  for (const auto& [key, value] : j[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"address", "name", "isConnected", "isBonded", "manufacturerData",
                                            "serviceData", "services", "rssi", "txPowerLevel"}));
  // A device without a name is listed under its address; no signal strength is null.
  EXPECT_EQ(j[1]["name"], "AA:00:00:00:00:02");
  EXPECT_TRUE(j[1]["rssi"].is_null());
  // Byte-wise order: a prefix sorts first.
  std::vector<BleDevice> odd{BleDevice::from_properties("AB", std::nullopt, false),
                             BleDevice::from_properties("A", std::nullopt, false),
                             BleDevice::from_properties("a", std::nullopt, false)};
  // Compares bytes without regard to locale or letter case: `A` is 0x41 and `a` is 0x61, so `AB`
  // comes before `a`.
  sort_by_address(odd);
  EXPECT_EQ(odd[0].address, "A");
  EXPECT_EQ(odd[1].address, "AB");
  EXPECT_EQ(odd[2].address, "a");
}

TEST(Records, ServicesCharacteristicsAndAdapterState) {
  ble::Service s;
  s.uuid = *Uuid::parse("0000EC00-0000-1000-8000-00805f9b34fb");
  // All eight property bits are set here and none in the next record. The JSON must show 255 and
  // 0, so the byte passes through unfiltered.
  ble::Characteristic all{Uuid::from_u16(0x2a19), s.uuid, 0xff, {}};
  // The library's descriptor also carries the UUIDs of its service and characteristic; the page
  // gets just the descriptor's own UUID.
  ble::Characteristic none{
      Uuid::from_u16(0x2a1a), s.uuid, 0, {{Uuid::from_u16(0x2902), s.uuid, Uuid::from_u16(0x2a1a)}}};
  s.characteristics = {all, none};
  // A service without characteristics must still be listed, with an empty array. The flag in the
  // middle has no counterpart in the plug-in's Service and does not reach the JSON.
  ble::Service empty{Uuid::from_u16(0x1800), true, {}};
  auto j = to_json(std::vector<Service>{Service::from(s), Service::from(empty)});
  // Keys in the records' own order: uuid first.
  EXPECT_EQ(
      j.dump(),
      R"([{"uuid":"0000ec00-0000-1000-8000-00805f9b34fb","characteristics":[)"
      R"({"uuid":"00002a19-0000-1000-8000-00805f9b34fb","descriptors":[],"properties":255},)"
      R"({"uuid":"00002a1a-0000-1000-8000-00805f9b34fb","descriptors":["00002902-0000-1000-8000-00805f9b34fb"],"properties":0}]},)"
      R"({"uuid":"00001800-0000-1000-8000-00805f9b34fb","characteristics":[]}])");
  // An empty list must be an array; a default-constructed json would be written as null.
  EXPECT_EQ(to_json(std::vector<Service>{}).dump(), "[]");
  // The state is a bare string, the same words the page receives from get_adapter_state.
  EXPECT_EQ(to_json(AdapterState::On), "On");
  EXPECT_EQ(to_json(AdapterState::Off), "Off");
  EXPECT_EQ(to_json(AdapterState::Unknown), "Unknown");
}
