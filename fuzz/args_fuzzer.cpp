// Fuzzes the argument decoder over arbitrary JSON: every decoder type, as a required and
// as an optional argument, must either give the value that is there or reject with the
// "invalid args `key` for command `cmd`: " text, never anything else.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.hpp"
#include "platform/webview/args.hpp"

using namespace velmora;
using namespace velmora::shell;
using shell::args::optional;
using shell::args::required;

namespace {

// Whole numbers count whatever their sign tag: JSON "-0" is the number 0.
bool is_whole_at_least_zero(const json& v) {
  // The unsigned test has to come first: a value above the signed 64-bit maximum would turn
  // negative in the signed read. A -5 fails both halves, and a fraction such as 1.0 is not an
  // integer to the parser and fails too.
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

bool is_byte_list(const json& v) {
  if (!v.is_array()) return false;
  // An empty array passes, since there is no item to refuse. The sign test guards the unsigned
  // read from negative items; [0, 255] passes and [256] does not.
  for (const auto& item : v)
    if (!is_whole_at_least_zero(item) || item.get<std::uint64_t>() > 255) return false;
  return true;
}

// Decodes one key twice and compares each result with expected_ok, an independent statement of
// which JSON values T accepts. The raw member lookup tells an absent argument from one of the
// wrong type.
template <class T, class Expect>
void exercise(const Call& call, const std::string& key, Expect&& expected_ok) {
  const std::string prefix = "invalid args `" + key + "` for command `" + call.name + "`: ";
  const json* member = args::member(call, key);

  auto req = required<T>(call, key);
  if (req) {
    check(member != nullptr && !call.bytes_payload && expected_ok(*member));
  } else {
    check(req.error().rfind(prefix, 0) == 0);
    // A rejection needs a cause in the member itself. For json, whose predicate accepts
    // everything, this means a rejected call must have no member at all, with a bytes payload too.
    check(member == nullptr || !expected_ok(*member));
  }

  auto opt = optional<T>(call, key);
  if (opt) {
    check(!call.bytes_payload);
    // Absent and null both decode to an empty optional, while required<json> may still succeed on
    // the same null.
    check(opt->has_value() == (member != nullptr && !member->is_null()));
  } else {
    check(opt.error().rfind(prefix, 0) == 0);
  }
}

bool is_channel_reference(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  const std::string prefix = "__CHANNEL__:";
  // The prefix has 12 characters, so lengths 13 to 22 pass: one to ten digits, as many as
  // 4294967295 has.
  if (s.rfind(prefix, 0) != 0 || s.size() == prefix.size() || s.size() > prefix.size() + 10) return false;
  std::uint64_t id = 0;
  for (std::size_t i = prefix.size(); i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    id = id * 10 + static_cast<std::uint64_t>(s[i] - '0');
  }
  // Ten digits reach at most 9999999999, which the 64-bit sum holds without wrapping. So
  // 4294967295 passes and 4294967296 is refused here.
  return id <= 0xffffffffull;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  json parsed = json::parse(text, text + size - 1, nullptr, false);
  // Text that does not parse becomes a JSON string, so the decoder also meets arguments that are
  // not an object.
  if (parsed.is_discarded()) parsed = std::string(text, size - 1);

  Call call{"plugin:fuzz|decode",  "fuzz", "decode", std::move(parsed), (flags & 1) != 0, "main",
            Reply([](Outcome) {}), nullptr};
  if (flags & 2) call.channels = [](std::uint32_t id) { return Channel(id, [](json) { return true; }); };

  std::vector<std::string> keys{"message", "rows", "csv", "value", "", "__CHANNEL__:1"};
  if (call.args.is_object()) {
    for (const auto& [k, _] : call.args.items()) {
      // Six fixed keys plus at most eleven from the input bound the work for one input at 17 keys.
      if (keys.size() > 16) break;
      keys.push_back(k);
    }
  }
  for (const auto& key : keys) {
    exercise<json>(call, key, [](const json&) { return true; });
    exercise<bool>(call, key, [](const json& v) { return v.is_boolean(); });
    exercise<std::string>(call, key, [](const json& v) { return v.is_string(); });
    exercise<std::uint64_t>(call, key, is_whole_at_least_zero);
    exercise<std::vector<std::uint8_t>>(call, key, is_byte_list);
    // The expectation depends on the call as well as the value: without the channel factory that
    // flag bit 1 installs, even a well-formed reference must be rejected.
    exercise<Channel>(call, key, [&](const json& v) { return call.channels != nullptr && is_channel_reference(v); });
    if (const json* m = args::member(call, key)) (void)args::describe(*m);
  }
  return 0;
}
