#pragma once
// The runtime permission authority: which "plugin:" commands a page may call. Built once
// from the compiled-in resolved table and read-only afterwards.

#include <string>
#include <string_view>
#include <vector>

#include "platform/context/acl.hpp"

namespace velmora {

class Permissions {
 public:
  Permissions() = default;
  Permissions(std::vector<acl::Manifest> manifests, acl::ResolvedTable resolved);

  // key = "plugin:<plugin>|<command>"; local = page served from the in-process scheme.
  bool allows(std::string_view key, bool local, std::string_view window_label) const;
  std::size_t granted_key_count() const { return resolved_.allowed.size(); }
  std::vector<std::string> granted_keys() const;  // sorted
  // The "url" patterns of a plug-in's global allow scope ("opener": 4 patterns).
  const std::vector<std::string>& url_scope(std::string_view plugin) const;

  const std::vector<acl::Manifest>& manifests() const { return manifests_; }
  const acl::ResolvedTable& resolved() const { return resolved_; }

 private:
  std::vector<acl::Manifest> manifests_;
  acl::ResolvedTable resolved_;
  std::map<std::string, std::vector<std::string>, std::less<>> url_scopes_;
};

// "Command " + name + " not allowed by ACL"
std::string acl_rejection(std::string_view command);

}  // namespace velmora
