/*
 * Decides whether a command key may be called from a given window, and hands out the URL patterns
 * of plug-in scopes. The constructor extracts those patterns from the resolved table once, and the
 * methods afterwards only read. A matching denial wins over a grant, and a key with no matching
 * grant is refused.
 */
#include "platform/context/permissions.hpp"

namespace velmora {
namespace {

// A grant counts only if its local flag equals the caller's, so a remote grant never covers a
// local page. A grant with no window patterns matches nothing.
bool any_grant_matches(const std::vector<acl::Grant>& grants, bool local, std::string_view label) {
  for (const auto& g : grants) {
    if (g.local != local) continue;
    for (const auto& pattern : g.windows)
      if (acl::window_matches(pattern, label)) return true;
  }
  return false;
}

template <class Map>
const typename Map::mapped_type* lookup(const Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

Permissions::Permissions(std::vector<acl::Manifest> manifests, acl::ResolvedTable resolved)
    : manifests_(std::move(manifests)), resolved_(std::move(resolved)) {
  for (const auto& [plugin, scope] : resolved_.global_scopes) {
    // The plug-in gets an entry even if no URL follows; url_scope returns an empty list either
    // way.
    auto& urls = url_scopes_[plugin];
    for (const auto& entry : scope.allow)
      if (entry.is_object() && entry.contains("url") && entry["url"].is_string())
        urls.push_back(entry["url"].get<std::string>());
  }
}

bool Permissions::allows(std::string_view key, bool local, std::string_view window_label) const {
  // A denial for another window or origin does not block the key here.
  if (const auto* denials = lookup(resolved_.denied, key); denials && any_grant_matches(*denials, local, window_label))
    return false;
  const auto* grants = lookup(resolved_.allowed, key);
  return grants && any_grant_matches(*grants, local, window_label);
}

std::vector<std::string> Permissions::granted_keys() const {
  std::vector<std::string> keys;
  keys.reserve(resolved_.allowed.size());
  for (const auto& [key, grants] : resolved_.allowed) keys.push_back(key);
  return keys;  // std::map keeps them sorted
}

const std::vector<std::string>& Permissions::url_scope(std::string_view plugin) const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<std::string> kNone;
  auto it = url_scopes_.find(plugin);
  return it == url_scopes_.end() ? kNone : it->second;
}

std::string acl_rejection(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

}  // namespace velmora
