/*
 * Reduces a URL to its lower-cased scheme and authority by slicing the text, then compares the
 * whole result with the program's own origin or the development server's. An empty result counts
 * as not local.
 */
#include "platform/webview/origin.hpp"

#include <algorithm>
#include <cctype>

namespace velmora::shell {

std::string origin_of(std::string_view url) {
  auto sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return {};
  std::string_view scheme = url.substr(0, sep);
  if (!std::all_of(scheme.begin(), scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return {};
  std::string_view rest = url.substr(sep + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
  std::string out;
  out.reserve(scheme.size() + 3 + authority.size());
  for (char c : scheme) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  out += "://";
  for (char c : authority) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_local_uri(std::string_view uri, std::string_view dev_origin) {
  std::string origin = origin_of(uri);
  if (origin.empty()) return false;
  if (origin == kAppOrigin) return true;
  // Reduced the same way, so capitals or a trailing path in the setting do not matter.
  return !dev_origin.empty() && origin == origin_of(dev_origin);
}

}  // namespace velmora::shell
