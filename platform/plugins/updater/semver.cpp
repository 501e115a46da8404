/*
 * Parses version texts and orders them by semantic versioning precedence. parse_semver cuts the
 * text into three numbers and a list of pre-release identifiers, which compare then walks from the
 * most significant part down. Build metadata is dropped in parsing, so versions that differ only
 * there compare equal.
 */
#include "platform/plugins/updater/semver.hpp"

#include <cctype>

namespace velmora::plugins {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  // The cast matters: isdigit is undefined for negative char values.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "0" passes and "01" does not. At most 18 digits keeps the value below 10^18, so the 64-bit sum
// cannot overflow.
Result<std::uint64_t> number(std::string_view s) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0') || s.size() > 18) return fail("bad number");
  std::uint64_t n = 0;
  for (char c : s) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  return n;
}

// Always returns at least one part, and keeps empty ones: "1..2" gives "1", "" and "2", which the
// callers then refuse.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  const std::string shown(text);
  if (!text.empty() && text[0] == 'v') text.remove_prefix(1);
  // Cut before the dash is looked for, so the dash in "1.0.0+a-b" does not start a pre-release.
  text = text.substr(0, text.find('+'));
  auto dash = text.find('-');
  auto core = split(text.substr(0, dash), '.');
  if (core.size() != 3) return fail("not a version: " + shown);
  SemVer v;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return fail("not a version: " + shown);
  v.major = *major, v.minor = *minor, v.patch = *patch;
  // "1.2.3-rc.1" yields "rc" and "1"; "1.2.3-" yields one empty identifier and is refused.
  if (dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (id.empty()) return fail("not a version: " + shown);
      for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return fail("not a version: " + shown);
      v.pre.emplace_back(id);
    }
  }
  return v;
}

// Returns -1, 0 or 1 as a sorts before, with or after b.
int compare(const SemVer& a, const SemVer& b) {
  auto cmp = [](std::uint64_t x, std::uint64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (int c = cmp(a.major, b.major)) return c;
  if (int c = cmp(a.minor, b.minor)) return c;
  if (int c = cmp(a.patch, b.patch)) return c;
  // A release follows its pre-releases.
  if (a.pre.empty() || b.pre.empty()) return a.pre.empty() == b.pre.empty() ? 0 : a.pre.empty() ? 1 : -1;
  for (std::size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
    const auto &x = a.pre[i], &y = b.pre[i];
    const bool xn = all_digits(x), yn = all_digits(y);
    // Compared as text, so identifiers of any length work: the shorter number is smaller, which
    // puts rc.2 before rc.10, and at equal length text order is numeric order.
    if (xn && yn) {
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (x != y) return x < y ? -1 : 1;
    } else if (xn != yn) {
      return xn ? -1 : 1;  // numeric identifiers sort first
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // All shared identifiers are equal, so the longer list wins: 1.0.0-alpha sorts before
  // 1.0.0-alpha.1.
  return cmp(a.pre.size(), b.pre.size());
}

}  // namespace velmora::plugins
