// How a request of the in-process scheme finds its file. The table is the whole
// namespace: whatever the URI holds ("..", encoded slashes, odd bytes), the answer is
// one of the table's own keys, never a file on disk.

#include <array>
#include <cctype>
#include <string>

#include "platform/context/asset_table.hpp"
#include "platform/core/log.hpp"

namespace velmora {
namespace {

bool is_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes the byte XX; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Byte sequences that are not UTF-8 become U+FFFD, one per maximal invalid subpart.
std::string utf8_lossy(std::string_view s) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) need = 1;
    else if (b == 0xE0) need = 2, lo = 0xA0;
    else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) need = 2;
    else if (b == 0xED) need = 2, hi = 0x9F;
    else if (b == 0xF0) need = 3, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) need = 3;
    else if (b == 0xF4) need = 3, hi = 0x8F;
    if (need == 0) {
      out.append(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool complete = true;
    for (std::size_t k = 0; k < need; ++k, ++j) {
      const unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
      if (j >= s.size() || byte(j) < min || byte(j) > max) {
        complete = false;
        break;
      }
    }
    if (complete) {
      out.append(s.substr(i, need + 1));
    } else {
      out.append(kReplacement);
    }
    i = j;
  }
  return out;
}

// The path of the request, as the candidates are built from it.
std::string request_path(std::string_view uri) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  if (const auto sep = uri.find("://"); sep != std::string_view::npos && is_scheme(uri.substr(0, sep))) {
    const auto rest = uri.substr(sep + 3);
    const auto slash = rest.find('/');
    uri = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  if (!uri.empty() && uri.back() == '/') uri.remove_suffix(1);
  std::string path = utf8_lossy(percent_decode(uri));
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";
  return path;
}

}  // namespace

std::string resolve_asset_key(const AssetTable& table, std::string_view uri) {
  const std::string path = request_path(uri);
  const std::array<std::string, 4> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                              "/index.html"};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (table.contains(candidates[i])) return candidates[i];
    if (i + 1 < candidates.size())
      log::debug("asset {} not found as {}, trying {}", path, candidates[i], candidates[i + 1]);
  }
  return {};
}

ServedAsset serve_asset(const AssetTable& table, std::string_view uri) {
  ServedAsset served;
  served.key = resolve_asset_key(table, uri);
  if (!served.key.empty()) {
    if (auto bytes = table.get(served.key)) served.bytes = std::move(*bytes);
  }
  served.mime_type = served.key.empty() ? "text/html" : mime_type_for(served.key, served.bytes);
  return served;
}

}  // namespace velmora
