#pragma once
// 128-bit Bluetooth UUIDs. Text form: 36 characters, lower-case hexadecimal in groups
// of 8-4-4-4-12; upper case is accepted when reading. Ordered as 16 bytes, first byte
// most significant (the same order as the lower-case text).

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::ble {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  auto operator<=>(const Uuid&) const = default;

  static std::optional<Uuid> parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid u;
    std::size_t n = 0;
    for (std::size_t i = 0; i < 36; ++i) {
      const char c = text[i];
      if (i == 8 || i == 13 || i == 18 || i == 23) {
        if (c != '-') return std::nullopt;
        continue;
      }
      int v;
      if (c >= '0' && c <= '9') v = c - '0';
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      else return std::nullopt;
      if (n % 2 == 0) u.bytes[n / 2] = static_cast<std::uint8_t>(v << 4);
      else u.bytes[n / 2] |= static_cast<std::uint8_t>(v);
      ++n;
    }
    return u;
  }

  // A 16-bit assigned number on the Bluetooth base UUID.
  static Uuid from_u16(std::uint16_t v) {
    Uuid u = *parse("00000000-0000-1000-8000-00805f9b34fb");
    u.bytes[2] = static_cast<std::uint8_t>(v >> 8);
    u.bytes[3] = static_cast<std::uint8_t>(v & 0xff);
    return u;
  }

  std::string str() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
      if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
      out.push_back(hex[bytes[i] >> 4]);
      out.push_back(hex[bytes[i] & 0xf]);
    }
    return out;
  }
};

}  // namespace velmora::ble
