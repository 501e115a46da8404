#pragma once
// Decoding a command's arguments by key, with the rejection texts the pages rely on:
//   invalid args `key` for command `cmd`: <reason>
// where the reason is the missing-key text, the bytes-payload text or the JSON reader's
// "invalid type: <found>, expected <wanted>" / "invalid value: …" text.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/webview/call.hpp"

namespace velmora::shell::args {

// A float as the reader writes it: the shortest digits that read back the same, placed
// positionally ("0.1", "12.5", "5.0") unless the point lies far out ("1e+30", "1.5e-7").
inline std::string float_text(double d) {
  if (!std::isfinite(d)) return d != d ? "NaN" : (d < 0 ? "-inf" : "inf");
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  if (ec != std::errc{}) return "0.0";
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::stoi(std::string(sci.substr(e + 1)));
  if (digits == "0") return out + "0.0";
  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  if (point > 0 && point <= 16) {
    if (point >= length) out += digits + std::string(static_cast<std::size_t>(point - length), '0') + ".0";
    else
      out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) out += "." + digits.substr(1);
    out += "e" + std::string(exponent > 0 ? "+" : "") + std::to_string(exponent);
  }
  return out;
}

// A text between double quotes with quotes, backslashes and control characters escaped.
inline std::string quote_text(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\u{%x}", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// How a JSON value is named in a type-mismatch text ("integer `5`", "string \"a\"").
inline std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + float_text(v.get<double>()) + "`";
    case json::value_t::string: return "string " + quote_text(v.get_ref<const std::string&>());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

inline std::string invalid_type(const json& v, std::string_view wanted) {
  return "invalid type: " + describe(v) + ", expected " + std::string(wanted);
}
inline std::string invalid_value(const json& v, std::string_view wanted) {
  return "invalid value: " + describe(v) + ", expected " + std::string(wanted);
}

// Decoders for the argument types that travel over the bridge. Each returns the value or
// the reason text (without the "invalid args" prefix).
template <class T>
struct Decoder;

template <>
struct Decoder<json> {
  static Result<json> decode(const json& v, const Call&) { return v; }
};

template <>
struct Decoder<bool> {
  static Result<bool> decode(const json& v, const Call&) {
    if (!v.is_boolean()) return fail(invalid_type(v, "a boolean"));
    return v.get<bool>();
  }
};

template <>
struct Decoder<std::string> {
  static Result<std::string> decode(const json& v, const Call&) {
    if (!v.is_string()) return fail(invalid_type(v, "a string"));
    return v.get<std::string>();
  }
};

template <>
struct Decoder<std::uint64_t> {
  static Result<std::uint64_t> decode(const json& v, const Call&) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    // Values built in code (not parsed) keep a signed tag even when not negative.
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    if (v.is_number_integer()) return fail(invalid_value(v, "u64"));
    return fail(invalid_type(v, "u64"));
  }
};

template <>
struct Decoder<std::vector<std::uint8_t>> {
  static Result<std::vector<std::uint8_t>> decode(const json& v, const Call&) {
    if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(v.size());
    for (const auto& item : v) {
      if (item.is_number_unsigned()) {
        auto n = item.get<std::uint64_t>();
        if (n > 255) return fail(invalid_value(item, "u8"));
        bytes.push_back(static_cast<std::uint8_t>(n));
      } else if (item.is_number_integer()) {
        auto n = item.get<std::int64_t>();
        if (n < 0 || n > 255) return fail(invalid_value(item, "u8"));
        bytes.push_back(static_cast<std::uint8_t>(n));
      } else {
        return fail(invalid_type(item, "u8"));
      }
    }
    return bytes;
  }
};

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

template <>
struct Decoder<Channel> {
  static Result<Channel> decode(const json& v, const Call& call) {
    if (!v.is_string()) return fail(invalid_type(v, "a channel reference"));
    const auto& text = v.get_ref<const std::string&>();
    if (text.rfind(kChannelPrefix, 0) != 0 || text.size() == kChannelPrefix.size() ||
        text.size() > kChannelPrefix.size() + 10)
      return fail(invalid_value(v, "a channel reference"));
    std::uint64_t id = 0;
    for (char c : std::string_view(text).substr(kChannelPrefix.size())) {
      if (c < '0' || c > '9') return fail(invalid_value(v, "a channel reference"));
      id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (id > std::numeric_limits<std::uint32_t>::max() || !call.channels)
      return fail(invalid_value(v, "a channel reference"));
    return call.channels(static_cast<std::uint32_t>(id));
  }
};

inline std::string invalid_args(const Call& call, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + call.name + "`: " + std::string(reason);
}

// The member `key` of the call's arguments, or nullptr when absent. Bytes payloads and
// non-object arguments have no members.
inline const json* member(const Call& call, std::string_view key) {
  if (call.bytes_payload || !call.args.is_object()) return nullptr;
  auto it = call.args.find(key);
  return it == call.args.end() ? nullptr : &*it;
}

inline std::string missing(const Call& call, std::string_view key) {
  if (call.bytes_payload)
    return invalid_args(call, key,
                        "command " + call.name + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  return invalid_args(call, key, "command " + call.name + " missing required key " + std::string(key));
}

// A required argument.
template <class T>
Result<T> required(const Call& call, std::string_view key) {
  const json* v = member(call, key);
  if (!v) return fail(missing(call, key));
  auto decoded = Decoder<T>::decode(*v, call);
  if (!decoded) return fail(invalid_args(call, key, decoded.error()));
  return std::move(decoded).value();
}

// An optional argument: absent and null both mean none.
template <class T>
Result<std::optional<T>> optional(const Call& call, std::string_view key) {
  if (call.bytes_payload) return fail(missing(call, key));
  const json* v = member(call, key);
  if (!v || v->is_null()) return std::optional<T>{};
  auto decoded = Decoder<T>::decode(*v, call);
  if (!decoded) return fail(invalid_args(call, key, decoded.error()));
  return std::optional<T>(std::move(decoded).value());
}

}  // namespace velmora::shell::args
