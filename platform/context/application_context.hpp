#pragma once
// Everything the program knows about itself, compiled in: the configuration document's
// settings, the package information, the permission tables, the interface's files and
// the default window icon. Built once at start-up and read-only afterwards.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/context/asset_table.hpp"
#include "platform/context/permissions.hpp"

namespace velmora {

struct WindowConfig {
  std::string label;  // "main"
  bool create = true;
  std::string url;    // "index.html"
  std::string title;  // "Velmora"
  int width = 1200, height = 600, min_width = 300, min_height = 400;
  bool center = false, maximized = true, fullscreen = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, visible = true, focus = true, transparent = false;
  bool always_on_top = false, skip_taskbar = false;
  std::array<std::uint8_t, 4> background_color{0, 0, 0, 255};
  bool zoom_hotkeys_enabled = false;
  // Settings the shell reads less often; each keeps the value the document gives.
  std::optional<int> max_width, max_height, x, y;
  bool focusable = true, shadow = true, always_on_bottom = false;
  bool visible_on_all_workspaces = false, content_protected = false;
  bool drag_drop_enabled = true, accept_first_mouse = false, incognito = false;
  bool use_https_scheme = true, browser_extensions_enabled = false, javascript_disabled = false;
  bool allow_link_preview = true, hidden_title = false;
  std::string title_bar_style = "visible";
};

// Section "app" beyond the windows.
struct SecuritySettings {
  std::optional<std::string> csp;      // none: no content-security policy
  std::optional<std::string> dev_csp;  // none
  bool freeze_prototype = false;
  std::map<std::string, std::string> headers;  // custom response headers: none
  bool asset_protocol = false;
  std::vector<std::string> asset_protocol_scope;  // empty
  bool global_api = false;                        // the shell's script interface is not a page global
};

struct PackageInfo {
  std::string name, version, authors, description, package_name;
  int major = 0, minor = 0, patch = 0;
};
struct Icon {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct ApplicationContext {
  std::string product_name;           // "Velmora"
  std::string version;                // "0.11.0"
  std::string identifier;             // setting, reverse DNS
  std::vector<WindowConfig> windows;  // exactly one: "main"
  SecuritySettings security;
  bool tray_icon = false;  // none
  bool macos_private_api = false;
  std::string dev_url;        // "http://127.0.0.1:3000" (dev builds only)
  std::string frontend_dist;  // "../out"
  std::vector<std::string> bundle_icons;
  // Object: "updater", "deep-link", ...; ordered, the type plug-ins read their section as.
  nlohmann::ordered_json plugins;
  PackageInfo package;
  Permissions permissions;
  AssetTable assets;
  Icon default_icon;  // 32 x 32 RGBA (4096 bytes)
};

}  // namespace velmora
