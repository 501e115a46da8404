#pragma once
// The permission model: the plug-ins' manifests (a catalogue of permissions by
// identifier), the capability that says what a window gets, and the resolved table that
// the runtime checks. Resolution runs at build time; the result is compiled in.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/result.hpp"

namespace velmora::acl {

struct Permission {
  std::string identifier;          // "allow-set-fullscreen"
  std::vector<std::string> allow;  // commands, "set_fullscreen"
  std::vector<std::string> deny;
  std::vector<nlohmann::json> scope_allow;  // scope entries, {"url": "https://*"}
  std::vector<nlohmann::json> scope_deny;
};

struct Manifest {
  std::string name;                      // "core:window", "opener"
  std::vector<std::string> default_set;  // identifiers, local ("allow-x") or qualified ("core:path:default")
  std::vector<Permission> permissions;
};

struct Capability {
  std::string identifier;
  bool local = true;                     // granted to content of the in-process scheme only
  std::vector<std::string> windows;      // window label patterns
  std::vector<std::string> permissions;  // qualified identifiers
};

struct Grant {
  bool local = true;
  std::vector<std::string> windows;
  friend bool operator==(const Grant&, const Grant&) = default;
};

struct Scope {
  std::vector<nlohmann::json> allow, deny;
};

struct ResolvedTable {
  std::map<std::string, std::vector<Grant>, std::less<>> allowed;  // "plugin:window|set_fullscreen" -> grants
  std::map<std::string, std::vector<Grant>, std::less<>> denied;
  std::map<std::string, Scope, std::less<>> global_scopes;  // plug-in name -> scope
};

// "plugin:" + the plug-in's name ("core:" dropped) + "|" + command.
std::string command_key(std::string_view manifest, std::string_view command);

// The catalogue document: {"manifests": {name: {"commands", "default", "scopes"}}}.
Result<std::vector<Manifest>> manifests_from_json(const nlohmann::json& doc);
Result<Capability> capability_from_json(const nlohmann::json& doc);

// Window patterns: "*" stands for any run of characters, everything else for itself.
bool valid_window_pattern(std::string_view pattern);
bool window_matches(std::string_view pattern, std::string_view label);

Result<ResolvedTable> resolve(const std::vector<Manifest>& manifests, const Capability& capability);

}  // namespace velmora::acl
