/*
 * Builds the policy text from two source lists and reads one of them, the connection origins, from
 * JSON. The reading side normalises each origin and filters it by character, while document_policy
 * joins its arguments as they come, so entries must be filtered before they reach it.
 */
#include "platform/webview/content_policy.hpp"

#include <algorithm>
#include <cctype>

#include "platform/webview/json.hpp"
#include "platform/webview/origin.hpp"

namespace velmora::shell {
namespace {

// "http(s)://host[:port]" in origin_of's normal form, with nothing a policy would read as
// another source or directive.
bool plain_origin(std::string_view origin) {
  std::string_view rest;
  if (origin.starts_with("https://")) rest = origin.substr(8);
  else if (origin.starts_with("http://")) rest = origin.substr(7);
  else return false;
  // A bare scheme must be refused here, since all_of is true for an empty range.
  if (rest.empty()) return false;
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
}

// The space goes in front, so an empty list leaves just 'self' before the next "; ".
void add_source(std::string& out, const std::string& source) {
  out += ' ';
  out += source;
}

}  // namespace

std::string document_policy(const std::vector<std::string>& script_hashes,
                            const std::vector<std::string>& connect_origins) {
  std::string scripts = "script-src 'self'";
  for (const auto& hash : script_hashes) add_source(scripts, hash);
  std::string connect = "connect-src 'self'";
  for (const auto& origin : connect_origins) add_source(connect, origin);
  return "default-src 'self'; " + scripts + "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; " +
         connect + "; object-src 'none'; frame-src 'self'; base-uri 'self'";
}

std::vector<std::string> connect_origins(std::string_view file, const GivenSetting& given) {
  std::vector<std::string> origins;
  // Exceptions are off, so malformed text comes back as a discarded value. The list is const,
  // where operator[] needs an existing key, hence the contains test first.
  const auto list = json::parse(file, nullptr, false);
  if (list.is_discarded() || !list.is_object() || !list.contains("connect") || !list["connect"].is_array())
    return origins;
  for (const auto& entry : list["connect"]) {
    if (!entry.is_object()) continue;
    std::optional<std::string> value;
    if (auto setting = entry.find("setting"); setting != entry.end() && setting->is_string())
      value = given(setting->get<std::string>());
    std::string origin;
    // A given value wins even when unusable: the entry is then dropped, without falling back to
    // its built origin.
    if (value) origin = origin_of(*value);
    else if (auto built = entry.find("origin"); built != entry.end() && built->is_string())
      origin = origin_of(built->get<std::string>());
    if (plain_origin(origin) && std::find(origins.begin(), origins.end(), origin) == origins.end())
      origins.push_back(std::move(origin));
  }
  return origins;
}

}  // namespace velmora::shell
