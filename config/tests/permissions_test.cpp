/*
 * Pins down which commands the built-in permissions grant, to which window, and what the manifests
 * behind them contain. The first tests compare the resolved grants with a full list and probe
 * commands, windows and content origins that must be refused. Later ones walk the manifest
 * catalogue, where the counts, the allow/deny pairs and the default sets have to fit together. The
 * last ones call the pattern matcher and the resolver directly with small inputs. Adding or
 * removing a command usually means changing the list, the totals and a manifest row together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/generated_context.hpp"

using namespace velmora;

namespace {

// Keeps the whole context in a static, because the returned reference points into it. Building
// happens once, on the first call.
const Permissions& permissions() {
  static const ApplicationContext ctx = build_application_context();
  return ctx.permissions;
}

// Every plug-in command that window `main` may call, and nothing else.
const std::vector<std::string> kGranted = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|shell_version",
    "plugin:app|version",
    "plugin:auth-session|start",
    "plugin:deep-link|get_current",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:gattway|check_permissions",
    "plugin:gattway|connect",
    "plugin:gattway|connection_state",
    "plugin:gattway|disconnect",
    "plugin:gattway|get_adapter_state",
    "plugin:gattway|list_services",
    "plugin:gattway|recv",
    "plugin:gattway|recv_string",
    "plugin:gattway|scan",
    "plugin:gattway|scanning_state",
    "plugin:gattway|send",
    "plugin:gattway|send_string",
    "plugin:gattway|stop_scan",
    "plugin:gattway|subscribe",
    "plugin:gattway|subscribe_string",
    "plugin:gattway|unsubscribe",
    "plugin:google-auth|refresh_token",
    "plugin:google-auth|sign_in",
    "plugin:google-auth|sign_out",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
    "plugin:os|arch",
    "plugin:os|exe_extension",
    "plugin:os|family",
    "plugin:os|locale",
    "plugin:os|os_type",
    "plugin:os|platform",
    "plugin:os|version",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:process|restart",
    "plugin:resources|close",
    "plugin:sign-in-with-apple|get_apple_id_credential",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|download_and_install",
    "plugin:updater|install",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|set_always_on_top",
    "plugin:window|set_closable",
    "plugin:window|set_decorations",
    "plugin:window|set_fullscreen",
    "plugin:window|set_maximizable",
    "plugin:window|set_minimizable",
    "plugin:window|set_resizable",
    "plugin:window|set_skip_taskbar",
    "plugin:window|theme",
    "plugin:window|title",
};

}  // namespace

TEST(Permissions, GrantsExactlyTheListedCommands) {
  // The total is written out on purpose, so a change to the list alone cannot pass unnoticed.
  EXPECT_EQ(kGranted.size(), 132u);
  EXPECT_EQ(permissions().granted_key_count(), 132u);
  // Compares order as well as content, so a new entry belongs in its alphabetical place in the
  // list.
  EXPECT_EQ(permissions().granted_keys(), kGranted);
  // Asks the decision function too, since a key could be listed and still be refused for this
  // window.
  for (const auto& key : kGranted) EXPECT_TRUE(permissions().allows(key, true, "main")) << key;
}

// A key can be granted by more than one permission. With 132 keys, 124 having one grant and 8
// having two, the total is 124 + 16 = 140.
TEST(Permissions, EightKeysCarryTwoGrants) {
  std::size_t grants = 0;
  std::vector<std::string> doubled;
  for (const auto& [key, list] : permissions().resolved().allowed) {
    grants += list.size();
    if (list.size() == 2) doubled.push_back(key);
    for (const auto& g : list) {
      // Every single grant must be for local content and name window main alone; a second window
      // or a wildcard would fail here.
      EXPECT_TRUE(g.local) << key;
      EXPECT_EQ(g.windows, std::vector<std::string>{"main"}) << key;
    }
  }
  EXPECT_EQ(grants, 140u);
  // Listed in the order in which the map is walked, because the vectors are compared element by
  // element.
  EXPECT_EQ(doubled, (std::vector<std::string>{"plugin:auth-session|start", "plugin:event|emit", "plugin:event|emit_to",
                                               "plugin:event|listen", "plugin:event|unlisten", "plugin:gattway|scan",
                                               "plugin:sign-in-with-apple|get_apple_id_credential",
                                               "plugin:window|is_fullscreen"}));
  // With no deny entries resolved, a refusal in the following tests comes from a missing grant and
  // not from an explicit ban.
  EXPECT_TRUE(permissions().resolved().denied.empty());
}

// Besides known commands without a grant, the list has an unknown plug-in, an empty command name
// and a name without the plug-in prefix. The exit and log commands are in their manifests' default
// sets, as the table further down shows, so being a default there does not grant anything by
// itself.
TEST(Permissions, CommandsTheManifestsNameButNobodyGets) {
  for (const char* key : {"plugin:process|exit",
                          "plugin:os|hostname",
                          "plugin:opener|open_path",
                          "plugin:deep-link|is_registered",
                          "plugin:deep-link|register",
                          "plugin:deep-link|unregister",
                          "plugin:window|close",
                          "plugin:window|hide",
                          "plugin:window|show",
                          "plugin:window|minimize",
                          "plugin:window|set_size",
                          "plugin:window|set_title",
                          "plugin:window|start_dragging",
                          "plugin:window|create",
                          "plugin:webview|create_webview",
                          "plugin:webview|print",
                          "plugin:app|app_hide",
                          "plugin:app|app_show",
                          "plugin:app|default_window_icon",
                          "plugin:log|log",
                          "plugin:unknown|thing",
                          "plugin:window|",
                          "append_debug_log"})
    EXPECT_FALSE(permissions().allows(key, true, "main")) << key;
}

// Starts from an accepted call and changes one argument at a time. Window names must match in full
// and in case: Main, main2 and the empty name are all refused.
TEST(Permissions, OnlyLocalContentInWindowMain) {
  for (const char* key : {"plugin:window|set_fullscreen", "plugin:app|version", "plugin:process|restart"}) {
    EXPECT_TRUE(permissions().allows(key, true, "main")) << key;
    EXPECT_FALSE(permissions().allows(key, false, "main")) << key;
    EXPECT_FALSE(permissions().allows(key, true, "other")) << key;
    EXPECT_FALSE(permissions().allows(key, true, "Main")) << key;
    EXPECT_FALSE(permissions().allows(key, true, "main2")) << key;
    EXPECT_FALSE(permissions().allows(key, true, "")) << key;
  }
}

// Counts by identifier prefix alone. There is one more allow than deny because allow-default-urls
// in opener carries a URL scope and no command, so it has no deny partner.
TEST(Permissions, ManifestCatalogue) {
  const auto& manifests = permissions().manifests();
  EXPECT_EQ(manifests.size(), 20u);
  std::size_t allow = 0, deny = 0;
  for (const auto& m : manifests)
    for (const auto& p : m.permissions) {
      // The comparison yields true or false, which adds 1 or 0.
      allow += p.identifier.starts_with("allow-");
      deny += p.identifier.starts_with("deny-");
    }
  EXPECT_EQ(allow, 203u);
  EXPECT_EQ(deny, 202u);
}

// Each manifest: its allow/deny pairs and its default set ("*" for every allow
// permission of the manifest, "-x" for all but x).
TEST(Permissions, ManifestsPairsAndDefaultSets) {
  // pairs counts the commands that have both an allow and a deny permission; defaults uses the
  // shorthand described above.
  struct Row {
    const char* name;
    std::size_t pairs;
    std::vector<std::string> defaults;
  };
  // The pairs add up to 202, the deny total of the previous test. The core row has none of its
  // own: its default set only refers to the default sets of other manifests. Row order is free, as
  // manifests are found by name.
  const Row rows[] = {
      {"auth-session", 1, {"allow-start"}},
      {"gattway", 16, {"*"}},
      {"core",
       0,
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
        "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default"}},
      {"core:app",
       14,
       {"allow-version", "allow-name", "allow-shell-version", "allow-identifier", "allow-bundle-type",
        "allow-register-listener", "allow-remove-listener"}},
      {"core:event", 4, {"*"}},
      {"core:image", 5, {"*"}},
      {"core:menu", 22, {"*"}},
      {"core:path", 8, {"*"}},
      {"core:resources", 1, {"allow-close"}},
      {"core:tray", 11, {"*"}},
      {"core:webview",
       18,
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
      {"core:window", 76, {}},  // the 26 queries: checked through the granted keys above
      {"deep-link", 4, {"allow-get-current"}},
      {"google-auth", 3, {"allow-sign-in", "allow-sign-out", "allow-refresh-token"}},
      {"log", 1, {"allow-log"}},
      {"opener", 3, {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}},
      {"os", 8, {"-allow-hostname"}},
      {"process", 2, {"allow-exit", "allow-restart"}},
      {"sign-in-with-apple", 1, {"allow-get-apple-id-credential"}},
      {"updater", 4, {"*"}},
  };
  const auto& manifests = permissions().manifests();
  // Together with the lookup by name below, equal sizes mean that a new manifest cannot be added
  // without a row here.
  ASSERT_EQ(manifests.size(), std::size(rows));
  for (const auto& row : rows) {
    const acl::Manifest* m = nullptr;
    for (const auto& candidate : manifests)
      if (candidate.name == row.name) m = &candidate;
    // Stops the test when a row has no manifest, because the pointer is dereferenced right after.
    ASSERT_NE(m, nullptr) << row.name;
    std::set<std::string> allows, denies, scope_only;
    for (const auto& p : m->permissions) {
      // Sorts each permission into one of three kinds: allows one command, denies one command, or
      // holds no command at all. The prefix alone is not enough, since allow-default-urls has it
      // too but allows no command.
      if (p.allow.size() == 1 && p.deny.empty() && p.identifier.starts_with("allow-")) {
        std::string id = p.allow[0];
        // Commands use underscores and identifiers use hyphens, so open_url must appear as
        // allow-open-url.
        std::replace(id.begin(), id.end(), '_', '-');
        EXPECT_EQ(p.identifier, "allow-" + id) << row.name;
        allows.insert(p.identifier);
      } else if (p.deny.size() == 1 && p.allow.empty() && p.identifier.starts_with("deny-")) {
        // Cuts the five characters of "deny-" and stores the matching allow name: deny-open-url
        // becomes allow-open-url. The two sets can then be compared directly.
        denies.insert("allow-" + p.identifier.substr(5));
      } else {
        // Whatever reaches this branch must name no command, so a permission that covers several
        // commands at once would fail here.
        EXPECT_TRUE(p.allow.empty() && p.deny.empty()) << row.name << " " << p.identifier;
        scope_only.insert(p.identifier);
      }
    }
    EXPECT_EQ(allows.size(), row.pairs) << row.name;
    // Equal sets mean that each command that can be allowed can also be denied, and the other way
    // round.
    EXPECT_EQ(allows, denies) << row.name;
    // Only opener may have a scope-only permission. row.name is a plain character pointer, so the
    // std::string is needed to compare text and not addresses.
    EXPECT_EQ(scope_only,
              row.name == std::string("opener") ? std::set<std::string>{"allow-default-urls"} : std::set<std::string>{})
        << row.name;
    const std::set<std::string> got(m->default_set.begin(), m->default_set.end());
    // Building the set drops repeats, so a smaller size reveals a default that is named twice.
    EXPECT_EQ(got.size(), m->default_set.size()) << row.name << " names a default twice";
    std::set<std::string> want(row.defaults.begin(), row.defaults.end());
    // The star stands for the command permissions collected above, so scope-only ones are not part
    // of it.
    if (row.defaults == std::vector<std::string>{"*"}) want = allows;
    // For os this starts with all 8 allows and removes allow-hostname, leaving 7. A single
    // ordinary name such as allow-close does not start with a hyphen and is compared as it stands.
    if (row.defaults.size() == 1 && row.defaults[0].starts_with("-")) {
      want = allows;
      want.erase(row.defaults[0].substr(1));
    }
    // This row leaves its defaults empty, so the set is checked by its size and by asking whether
    // each command is granted.
    if (row.name == std::string("core:window")) {
      EXPECT_EQ(got.size(), 26u);
      for (const auto& id : got) {
        // Reverses the naming rule: dropping the six characters of "allow-" from allow-is-visible
        // and restoring the underscore gives is_visible.
        std::string command = id.substr(6);
        std::replace(command.begin(), command.end(), '-', '_');
        EXPECT_TRUE(permissions().allows("plugin:window|" + command, true, "main")) << id;
      }
      // Skips the comparison below, which would hold the 26 entries against the row's empty list.
      continue;
    }
    EXPECT_EQ(got, want) << row.name;
  }
}

// The order of the patterns is part of the check. A plug-in without a URL scope and an unknown
// name both give an empty list and not an error.
TEST(Permissions, OpenerUrlScope) {
  EXPECT_EQ(permissions().url_scope("opener"),
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(permissions().url_scope("window").empty());
  EXPECT_TRUE(permissions().url_scope("nothing").empty());
}

// The whole sentence is compared, so any change of wording shows up here.
TEST(Permissions, RejectionText) {
  EXPECT_EQ(acl_rejection("plugin:window|close"), "Command plugin:window|close not allowed by ACL");
}

// A star matches any run of characters, including an empty one, and everything else must match
// from start to end. For a*b*c, axxbyyc fits, while axxbyy fails because nothing is left to match
// the final c.
TEST(WindowPattern, Globs) {
  EXPECT_TRUE(acl::window_matches("main", "main"));
  EXPECT_FALSE(acl::window_matches("main", "mai"));
  EXPECT_TRUE(acl::window_matches("*", ""));
  EXPECT_TRUE(acl::window_matches("pop-*", "pop-1"));
  EXPECT_TRUE(acl::window_matches("a*b*c", "axxbyyc"));
  EXPECT_FALSE(acl::window_matches("a*b*c", "axxbyy"));
}

// Each of the first three capabilities has one fault: an unknown permission in a known manifest,
// an unknown manifest, and an empty window pattern. resolve must report each as a failure and not
// skip the entry.
TEST(Resolution, RejectsUnknownPermissionsAndBadPatterns) {
  const auto manifests = permissions().manifests();
  EXPECT_FALSE(acl::resolve(manifests, acl::Capability{"c", true, {"main"}, {"core:window:allow-fly"}}));
  EXPECT_FALSE(acl::resolve(manifests, acl::Capability{"c", true, {"main"}, {"nothing:default"}}));
  EXPECT_FALSE(acl::resolve(manifests, acl::Capability{"c", true, {""}, {"core:default"}}));
  // A capability made only of a deny is valid. It resolves, but yields no granted keys.
  auto denied = acl::resolve(manifests, acl::Capability{"c", true, {"main"}, {"process:deny-exit"}});
  ASSERT_TRUE(denied);
  // The resolved result is moved into the new object, so denied is not used again after this line.
  Permissions p(manifests, std::move(*denied));
  EXPECT_FALSE(p.allows("plugin:process|exit", true, "main"));
  EXPECT_EQ(p.granted_key_count(), 0u);
}
