/*
 * Turns permission catalogues and a capability into a table that says which windows may run which
 * commands. manifests_from_json expands each manifest's commands into allow and deny permissions,
 * capability_from_json reads the windows and the permissions they get, and resolve looks up those
 * permissions and files a grant under each command key. Allowed and denied grants are stored
 * apart, and nothing here decides between them. Errors are returned as results that name the
 * offending entry.
 */
#include "platform/context/acl.hpp"

#include <functional>
#include <set>

#include "platform/core/glob.hpp"

namespace velmora::acl {

using nlohmann::json;

// Builds the key used in the resolved table: "core:window" with "close" gives
// "plugin:window|close". Lookups must use the same form to find a grant.
std::string command_key(std::string_view manifest, std::string_view command) {
  std::string_view plugin = manifest;
  if (plugin.starts_with("core:")) plugin.remove_prefix(5);
  return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

namespace {

// Permission identifiers use hyphens while commands keep their underscores: set_title yields
// "allow-set-title".
std::string hyphenated(std::string command) {
  for (char& c : command)
    if (c == '_') c = '-';
  return command;
}

// One item that is not a text fails the whole list; an empty list is fine. The what argument names
// the field in the error.
Result<std::vector<std::string>> strings(const json& v, const std::string& what) {
  if (!v.is_array()) return fail(what + " must be a list of texts");
  std::vector<std::string> out;
  for (const auto& item : v) {
    if (!item.is_string()) return fail(what + " must be a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

Result<std::vector<Manifest>> manifests_from_json(const json& doc) {
  if (!doc.is_object() || !doc.contains("manifests") || !doc["manifests"].is_object())
    return fail("the catalogue needs an object \"manifests\"");
  std::vector<Manifest> out;
  for (const auto& [name, body] : doc["manifests"].items()) {
    Manifest m;
    m.name = name;
    // A missing list counts as empty, so a manifest may hold only scopes.
    auto commands = strings(body.value("commands", json::array()), name + ".commands");
    if (!commands) return fail(commands.error());
    auto defaults = strings(body.value("default", json::array()), name + ".default");
    if (!defaults) return fail(defaults.error());
    m.default_set = std::move(*defaults);
    std::set<std::string> seen;
    for (const auto& c : *commands) {
      // A repeated command would create two permissions with the same identifier, and resolve
      // would use only the first.
      if (!seen.insert(c).second) return fail(name + " names command " + c + " twice");
      m.permissions.push_back(Permission{"allow-" + hyphenated(c), {c}, {}, {}, {}});
    }
    for (const auto& c : *commands) m.permissions.push_back(Permission{"deny-" + hyphenated(c), {}, {c}, {}, {}});
    if (body.contains("scopes")) {
      for (const auto& [id, scope] : body["scopes"].items()) {
        // A scope permission names no commands, which is how resolve recognises it.
        Permission p{id, {}, {}, {}, {}};
        for (const auto& e : scope.value("allow", json::array())) p.scope_allow.push_back(e);
        for (const auto& e : scope.value("deny", json::array())) p.scope_deny.push_back(e);
        m.permissions.push_back(std::move(p));
      }
    }
    out.push_back(std::move(m));
  }
  return out;
}

Result<Capability> capability_from_json(const json& doc) {
  if (!doc.is_object()) return fail("the capability must be an object");
  Capability c;
  // Missing fields take defaults: an empty identifier, local set to true, and no windows or
  // permissions.
  c.identifier = doc.value("identifier", "");
  c.local = doc.value("local", true);
  auto windows = strings(doc.value("windows", json::array()), "capability windows");
  if (!windows) return fail(windows.error());
  auto permissions = strings(doc.value("permissions", json::array()), "capability permissions");
  if (!permissions) return fail(permissions.error());
  c.windows = std::move(*windows);
  c.permissions = std::move(*permissions);
  return c;
}

bool valid_window_pattern(std::string_view pattern) {
  if (pattern.empty()) return false;
  // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would
  // otherwise be negative and be refused as control characters.
  for (char c : pattern)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool window_matches(std::string_view pattern, std::string_view label) { return velmora::glob_match(pattern, label); }

Result<ResolvedTable> resolve(const std::vector<Manifest>& manifests, const Capability& capability) {
  // Patterns are checked before any grant is built, so every grant in the table carries valid
  // ones.
  for (const auto& w : capability.windows)
    if (!valid_window_pattern(w)) return fail("invalid window pattern \"" + w + "\"");
  // The same grant is copied under each command, so all permissions of a capability cover the same
  // windows.
  const Grant grant{capability.local, capability.windows};
  ResolvedTable table;

  const auto find_manifest = [&](std::string_view name) -> const Manifest* {
    for (const auto& m : manifests)
      if (m.name == name) return &m;
    return nullptr;
  };

  // A qualified identifier is the manifest name, ":" and the permission; the name may
  // itself hold colons ("core:window:allow-close").
  std::function<Status(const std::string&, int)> apply = [&](const std::string& qualified, int depth) -> Status {
    // Stops default sets that include themselves or each other. The capability's own entries start
    // at depth 0, so depths 0 to 8 are accepted and 9 fails.
    if (depth > 8) return fail("permission sets nest too deep at " + qualified);
    // Splitting at the last colon turns "core:window:allow-close" into "core:window" and
    // "allow-close".
    const auto colon = qualified.rfind(':');
    if (colon == std::string::npos) return fail("unqualified permission " + qualified);
    const std::string name = qualified.substr(0, colon), id = qualified.substr(colon + 1);
    const Manifest* m = find_manifest(name);
    if (!m) return fail("no manifest for permission " + qualified);
    // Tested before the permission list, so "default" always means the manifest's default set.
    if (id == "default") {
      for (const auto& member : m->default_set) {
        // A member without a colon belongs to this manifest: "allow-close" in core:window becomes
        // "core:window:allow-close". One with a colon is used as written and may point to another
        // manifest.
        auto st = apply(member.find(':') == std::string::npos ? name + ":" + member : member, depth + 1);
        if (!st) return st;
      }
      return {};
    }
    for (const auto& p : m->permissions) {
      if (p.identifier != id) continue;
      // Grants are appended without removing duplicates, so a permission reached twice is listed
      // twice.
      for (const auto& c : p.allow) table.allowed[command_key(name, c)].push_back(grant);
      for (const auto& c : p.deny) table.denied[command_key(name, c)].push_back(grant);
      if (p.allow.empty() && p.deny.empty() && (!p.scope_allow.empty() || !p.scope_deny.empty())) {
        std::string plugin = name.starts_with("core:") ? name.substr(5) : name;
        // Scopes are filed under the plugin name without "core:", and entries from several scope
        // permissions add up.
        auto& scope = table.global_scopes[plugin];
        scope.allow.insert(scope.allow.end(), p.scope_allow.begin(), p.scope_allow.end());
        scope.deny.insert(scope.deny.end(), p.scope_deny.begin(), p.scope_deny.end());
      }
      return {};
    }
    return fail("unknown permission " + qualified);
  };

  for (const auto& p : capability.permissions) {
    auto st = apply(p, 0);
    // The first failure discards the partly filled table, so a caller gets either the whole
    // capability or an error.
    if (!st) return fail(st.error());
  }
  return table;
}

}  // namespace velmora::acl
