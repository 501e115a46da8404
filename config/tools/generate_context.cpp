// Build-time generator of the application context's construction routine. It checks
// every value of the configuration document, the permission catalogue and the capability
// (a bad value stops the build here), resolves the permission table, decodes the
// default window icon, and writes C++ that builds ApplicationContext.
//
//   velmora_context_gen <document.json> <manifests.json> <capability.json> <out.cpp>

#include <png.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include "config/tools/cpp_emit.hpp"
#include "platform/context/acl.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace velmora;
using tools::literal;

namespace {

struct BuildError {
  std::string text;
};
[[noreturn]] void error(const std::string& text) { throw BuildError{text}; }

json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) error("cannot read " + path.string());
  json doc = json::parse(in, nullptr, false, true);
  if (doc.is_discarded()) error(path.string() + " is not valid JSON");
  return doc;
}

// Section readers: every member must be known, and each is read with its type checked.
class Section {
 public:
  Section(const json& v, std::string where) : v_(v), where_(std::move(where)) {
    if (!v_.is_object()) error(where_ + " must be an object");
  }
  ~Section() noexcept(false) {
    if (std::uncaught_exceptions()) return;
    for (const auto& [k, _] : v_.items())
      if (!used_.count(k)) error("unknown setting " + where_ + "." + k);
  }
  const json& raw(const std::string& key) {
    used_.insert(key);
    if (!v_.contains(key)) error("missing setting " + where_ + "." + key);
    return v_.at(key);
  }
  bool has(const std::string& key) const { return v_.contains(key); }
  std::string text(const std::string& key) {
    const auto& v = raw(key);
    if (!v.is_string()) error(where_ + "." + key + " must be a text");
    return v.get<std::string>();
  }
  bool flag(const std::string& key) {
    const auto& v = raw(key);
    if (!v.is_boolean()) error(where_ + "." + key + " must be true or false");
    return v.get<bool>();
  }
  int number(const std::string& key, int min, int max) {
    const auto& v = raw(key);
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
      error(where_ + "." + key + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v.get<int>();
  }
  std::optional<int> optional_number(const std::string& key, int min, int max) {
    if (raw(key).is_null()) return std::nullopt;
    return number(key, min, max);
  }
  std::optional<std::string> optional_text(const std::string& key) {
    if (raw(key).is_null()) return std::nullopt;
    return text(key);
  }
  const std::string& where() const { return where_; }

 private:
  const json& v_;
  std::string where_;
  std::set<std::string> used_;
};

struct SemVer {
  int major, minor, patch;
};

SemVer parse_semver(const std::string& v) {
  // MAJOR.MINOR.PATCH, no leading zeros, optional -pre and +build parts.
  std::size_t i = 0;
  int parts[3];
  for (int p = 0; p < 3; ++p) {
    const std::size_t start = i;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
    if (i == start || i - start > 9 || (v[start] == '0' && i - start > 1))
      error("version \"" + v + "\" is not a semantic version");
    parts[p] = std::stoi(v.substr(start, i - start));
    if (p < 2) {
      if (i >= v.size() || v[i] != '.') error("version \"" + v + "\" is not a semantic version");
      ++i;
    }
  }
  if (i < v.size() && v[i] != '-' && v[i] != '+') error("version \"" + v + "\" is not a semantic version");
  for (; i < v.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(v[i])) && v[i] != '-' && v[i] != '+' && v[i] != '.')
      error("version \"" + v + "\" is not a semantic version");
  return {parts[0], parts[1], parts[2]};
}

void check_identifier(const std::string& id) {
  std::size_t segments = 0;
  std::stringstream in(id);
  for (std::string seg; std::getline(in, seg, '.');) {
    ++segments;
    if (seg.empty() || seg.front() == '-' || seg.back() == '-')
      error("identifier \"" + id + "\" is not a reverse-DNS name");
    for (char c : seg)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
        error("identifier \"" + id + "\" is not a reverse-DNS name");
  }
  if (segments < 2 || id.back() == '.') error("identifier \"" + id + "\" is not a reverse-DNS name");
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '+' &&
        c != '-' && c != '.')
      return false;
  return true;
}

// scheme://host[:port][/path]; returns the host.
std::string check_url(const std::string& url, const std::set<std::string>& schemes, const std::string& what) {
  const auto sep = url.find("://");
  if (sep == std::string::npos || !schemes.count(url.substr(0, sep)))
    error(what + " \"" + url + "\" is not a URL of the expected scheme");
  const std::string rest = url.substr(sep + 3);
  const std::string authority = rest.substr(0, rest.find('/'));
  std::string host = authority;
  if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(port) < 1 || std::stoi(port) > 65535)
      error(what + " \"" + url + "\" has a bad port");
  }
  if (host.empty() || host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") != std::string::npos)
    error(what + " \"" + url + "\" has a bad host");
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      error(what + " \"" + url + "\" holds a blank or control character");
  return host;
}

std::string base64_decode(const std::string& text) {
  if (text.empty() || text.size() % 4) error("not standard Base64");
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) error("not standard Base64");
  std::size_t pad = 0;
  if (text.ends_with("==")) pad = 2;
  else if (text.ends_with("=")) pad = 1;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

// The Base64 of a whole minisign public-key file: a comment line, then the Base64 of
// "Ed", the 8-byte key id and the 32-byte Ed25519 key.
void check_minisign_pubkey(const std::string& b64) {
  const std::string file = base64_decode(b64);
  const auto nl = file.find('\n');
  if (nl == std::string::npos || !file.starts_with("untrusted comment: "))
    error("updater pubkey is not a minisign public-key file");
  std::string key_line = file.substr(nl + 1);
  while (!key_line.empty() && (key_line.back() == '\n' || key_line.back() == '\r')) key_line.pop_back();
  const std::string key = base64_decode(key_line);
  if (key.size() != 42 || key.compare(0, 2, "Ed") != 0) error("updater pubkey does not hold an Ed25519 minisign key");
}

std::vector<std::uint8_t> decode_png(const fs::path& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) error("cannot read icon " + path.string());
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    error("cannot decode icon " + path.string());
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgba;
}

std::string window_code(Section w) {
  std::ostringstream c;
  const auto b = [](bool v) { return v ? "true" : "false"; };
  const auto opt = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("std::nullopt"); };
  const std::string label = w.text("label");
  if (label.empty() || label.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-/:_") !=
                           std::string::npos)
    error("window label \"" + label + "\" may hold only letters, digits and - / : _");
  const int width = w.number("width", 1, 100000), height = w.number("height", 1, 100000);
  const int min_width = w.number("minWidth", 0, width), min_height = w.number("minHeight", 0, height);
  const auto& bg = w.raw("backgroundColor");
  if (!bg.is_array() || bg.size() != 4) error("backgroundColor must be four numbers 0..255");
  std::string colour;
  for (const auto& c : bg) {
    if (!c.is_number_integer() || c.get<int>() < 0 || c.get<int>() > 255)
      error("backgroundColor must be four numbers 0..255");
    colour += (colour.empty() ? "" : ", ") + std::to_string(c.get<int>());
  }
  const std::string style = w.text("titleBarStyle");
  if (style != "visible" && style != "transparent" && style != "overlay")
    error("titleBarStyle must be visible, transparent or overlay");
  c << "  {\n    WindowConfig w;\n"
    << "    w.label = " << literal(label) << ";\n"
    << "    w.create = " << b(w.flag("create")) << ";\n"
    << "    w.url = " << literal(w.text("url")) << ";\n"
    << "    w.title = " << literal(w.text("title")) << ";\n"
    << "    w.width = " << width << ";\n    w.height = " << height << ";\n"
    << "    w.min_width = " << min_width << ";\n    w.min_height = " << min_height << ";\n"
    << "    w.max_width = " << opt(w.optional_number("maxWidth", 1, 100000)) << ";\n"
    << "    w.max_height = " << opt(w.optional_number("maxHeight", 1, 100000)) << ";\n"
    << "    w.x = " << opt(w.optional_number("x", -100000, 100000)) << ";\n"
    << "    w.y = " << opt(w.optional_number("y", -100000, 100000)) << ";\n";
  const std::pair<const char*, const char*> flags[] = {
      {"center", "center"},
      {"maximized", "maximized"},
      {"fullscreen", "fullscreen"},
      {"resizable", "resizable"},
      {"maximizable", "maximizable"},
      {"minimizable", "minimizable"},
      {"closable", "closable"},
      {"decorations", "decorations"},
      {"hiddenTitle", "hidden_title"},
      {"visible", "visible"},
      {"focus", "focus"},
      {"focusable", "focusable"},
      {"transparent", "transparent"},
      {"shadow", "shadow"},
      {"alwaysOnTop", "always_on_top"},
      {"alwaysOnBottom", "always_on_bottom"},
      {"visibleOnAllWorkspaces", "visible_on_all_workspaces"},
      {"skipTaskbar", "skip_taskbar"},
      {"contentProtected", "content_protected"},
      {"dragDropEnabled", "drag_drop_enabled"},
      {"acceptFirstMouse", "accept_first_mouse"},
      {"incognito", "incognito"},
      {"useHttpsScheme", "use_https_scheme"},
      {"zoomHotkeysEnabled", "zoom_hotkeys_enabled"},
      {"browserExtensionsEnabled", "browser_extensions_enabled"},
      {"javascriptDisabled", "javascript_disabled"},
      {"allowLinkPreview", "allow_link_preview"},
  };
  for (const auto& [key, member] : flags) c << "    w." << member << " = " << b(w.flag(key)) << ";\n";
  c << "    w.title_bar_style = " << literal(style) << ";\n"
    << "    w.background_color = {" << colour << "};\n"
    << "    ctx.windows.push_back(std::move(w));\n  }\n";
  return c.str();
}

void check_plugins(const json& plugins) {
  if (!plugins.is_object()) error("plugins must be an object");
  if (plugins.contains("updater")) {
    Section u(plugins["updater"], "plugins.updater");
    const auto& endpoints = u.raw("endpoints");
    if (!endpoints.is_array() || endpoints.empty()) error("plugins.updater.endpoints must be a list of URLs");
    for (const auto& e : endpoints) {
      if (!e.is_string()) error("plugins.updater.endpoints must be a list of URLs");
      check_url(e.get<std::string>(), {"https"}, "update endpoint");
    }
    check_minisign_pubkey(u.text("pubkey"));
  }
  if (plugins.contains("deep-link")) {
    Section d(plugins["deep-link"], "plugins.deep-link");
    Section desktop(d.raw("desktop"), "plugins.deep-link.desktop");
    const auto& schemes = desktop.raw("schemes");
    if (!schemes.is_array()) error("deep-link schemes must be a list");
    for (const auto& s : schemes)
      if (!s.is_string() || !valid_scheme(s.get<std::string>()))
        error("deep-link scheme " + s.dump() + " is not a URL scheme");
    const auto& mobile = d.raw("mobile");
    if (!mobile.is_array()) error("plugins.deep-link.mobile must be a list");
    for (const auto& entry : mobile) {
      Section m(entry, "plugins.deep-link.mobile[]");
      m.flag("appLink");
      const auto& ms = m.raw("scheme");
      if (!ms.is_array()) error("deep-link mobile scheme must be a list");
      for (const auto& s : ms)
        if (!s.is_string() || !valid_scheme(s.get<std::string>()))
          error("deep-link scheme " + s.dump() + " is not a URL scheme");
    }
  }
}

std::string header_code(const json& headers) {
  if (headers.is_null()) return {};
  if (!headers.is_object()) error("app.security.headers must be an object of header names to texts, or null");
  std::string code;
  for (const auto& [name, value] : headers.items()) {
    if (name.empty() || name.find_first_of(" :\r\n") != std::string::npos || !value.is_string() ||
        value.get<std::string>().find_first_of("\r\n") != std::string::npos)
      error("app.security.headers: bad header " + name);
    code += "  ctx.security.headers[" + literal(name) + "] = " + literal(value.get<std::string>()) + ";\n";
  }
  return code;
}

std::string scope_code(const json& scope) {
  if (!scope.is_array()) error("app.security.assetProtocolScope must be a list of paths");
  std::string code;
  for (const auto& entry : scope) {
    if (!entry.is_string()) error("app.security.assetProtocolScope must be a list of paths");
    code += "  ctx.security.asset_protocol_scope.push_back(" + literal(entry.get<std::string>()) + ");\n";
  }
  return code;
}

// The program has no tray icon; a document that asks for one names a feature the shell lacks.
std::string tray_error() { error("app.trayIcon: the program has no tray icon; leave it null"); }

std::string string_list(const std::vector<std::string>& items) {
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + literal(items[i]);
  return out + "}";
}

std::string json_list(const std::vector<json>& items) {
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i ? ", " : "") + std::string("parse_compiled_json(") + literal(items[i].dump()) + ")";
  return out + "}";
}

std::string generate(const fs::path& doc_path, const fs::path& catalogue_path, const fs::path& capability_path) {
  const json doc = read_json(doc_path);
  const fs::path base = doc_path.parent_path();
  std::ostringstream c;
  c << "// Generated by velmora_context_gen from " << doc_path.filename().string()
    << ", the permission catalogue and the capability. Do not edit.\n"
    << "#include <cstdint>\n#include <iterator>\n#include <optional>\n\n"
    << "#include \"config/generated_context.hpp\"\n#include \"platform/context/compiled_json.hpp\"\n#include \"config/generated_assets.hpp\"\n\n"
    << "namespace velmora {\nnamespace {\n\nusing nlohmann::json;\n\n";

  Section top(doc, "document");
  const std::string product = top.text("productName");
  if (product.empty()) error("productName must not be empty");
  const std::string version = top.text("version");
  const SemVer semver = parse_semver(version);
  const std::string identifier = top.text("identifier");
  check_identifier(identifier);

  // Top-level settings and windows.
  std::ostringstream windows;
  std::string security;
  {
    Section app(top.raw("app"), "app");
    const auto& list = app.raw("windows");
    if (!list.is_array() || list.empty()) error("app.windows must list the windows");
    std::set<std::string> labels;
    for (const auto& w : list) {
      if (!w.is_object() || !w.contains("label") || !w["label"].is_string()) error("every window needs a label");
      if (!labels.insert(w["label"].get<std::string>()).second)
        error("window label " + w["label"].dump() + " used twice");
      windows << window_code(Section(w, "app.windows[" + w["label"].get<std::string>() + "]"));
    }
    Section sec(app.raw("security"), "app.security");
    const auto opt_text = [](const std::optional<std::string>& v) {
      return v ? literal(*v) : std::string("std::nullopt");
    };
    security = "  ctx.security.csp = " + opt_text(sec.optional_text("csp")) + ";\n" +
               "  ctx.security.dev_csp = " + opt_text(sec.optional_text("devCsp")) + ";\n" +
               "  ctx.security.freeze_prototype = " + (sec.flag("freezePrototype") ? "true" : "false") + ";\n" +
               "  ctx.security.asset_protocol = " + (sec.flag("assetProtocol") ? "true" : "false") + ";\n" +
               header_code(sec.raw("headers")) + scope_code(sec.raw("assetProtocolScope")) +
               "  ctx.tray_icon = " + (app.raw("trayIcon").is_null() ? "false" : tray_error()) + ";\n" +
               "  ctx.macos_private_api = " + (app.flag("macOSPrivateApi") ? "true" : "false") + ";\n" +
               "  ctx.security.global_api = " + (app.flag("withGlobalApi") ? "true" : "false") + ";\n";
  }

  // Build, bundle, plug-ins.
  std::string dev_url, frontend_dist;
  {
    Section build(top.raw("build"), "build");
    dev_url = build.text("devUrl");
    check_url(dev_url, {"http", "https"}, "build.devUrl");
    frontend_dist = build.text("frontendDist");
  }
  std::vector<std::string> icons;
  fs::path icon_path;
  {
    Section bundle(top.raw("bundle"), "bundle");
    const auto& list = bundle.raw("icon");
    if (!list.is_array()) error("bundle.icon must be a list of files");
    for (const auto& i : list) {
      if (!i.is_string()) error("bundle.icon must be a list of files");
      const std::string name = i.get<std::string>();
      if (!fs::is_regular_file(base / name))
        error("bundle icon " + name + " does not exist next to " + doc_path.filename().string());
      if (icon_path.empty() && name.ends_with(".png")) icon_path = base / name;
      icons.push_back(name);
    }
    if (icon_path.empty()) error("bundle.icon names no PNG for the default window icon");
  }
  const json plugins = top.raw("plugins");
  check_plugins(plugins);

  // Package information.
  std::string package;
  {
    Section p(top.raw("package"), "package");
    package = "  ctx.package.name = " + literal(p.text("name")) + ";\n" +
              "  ctx.package.version = " + literal(version) + ";\n" +
              "  ctx.package.authors = " + literal(p.text("authors")) + ";\n" +
              "  ctx.package.description = " + literal(p.text("description")) + ";\n" +
              "  ctx.package.package_name = " + literal(p.text("packageName")) + ";\n" +
              "  ctx.package.major = " + std::to_string(semver.major) + ";\n" +
              "  ctx.package.minor = " + std::to_string(semver.minor) + ";\n" +
              "  ctx.package.patch = " + std::to_string(semver.patch) + ";\n";
  }

  // Permissions: the catalogue, then the table resolved here at build time.
  auto manifests = acl::manifests_from_json(read_json(catalogue_path));
  if (!manifests) error(manifests.error());
  auto capability = acl::capability_from_json(read_json(capability_path));
  if (!capability) error(capability.error());
  auto resolved = acl::resolve(*manifests, *capability);
  if (!resolved) error(resolved.error());
  if (!resolved->denied.empty() && !resolved->allowed.empty()) {
    for (const auto& [key, _] : resolved->denied)
      if (resolved->allowed.count(key)) error("permission " + key + " is both granted and denied");
  }

  c << "struct PermissionRow {\n  const char* identifier;\n  const char* allow;\n  const char* deny;\n};\n\n";
  std::ostringstream catalogue;
  for (std::size_t m = 0; m < manifests->size(); ++m) {
    const auto& man = (*manifests)[m];
    c << "constexpr PermissionRow kManifest" << m << "[] = {\n";
    std::string scoped;
    for (const auto& p : man.permissions) {
      if (p.allow.size() > 1 || p.deny.size() > 1)
        error("a permission of " + man.name + " names more than one command");
      if (!p.scope_allow.empty() || !p.scope_deny.empty()) {
        scoped += "    m.permissions.push_back(acl::Permission{" + literal(p.identifier) + ", {}, {}, " +
                  json_list(p.scope_allow) + ", " + json_list(p.scope_deny) + "});\n";
        continue;
      }
      c << "    {" << literal(p.identifier) << ", " << (p.allow.empty() ? "nullptr" : literal(p.allow[0])) << ", "
        << (p.deny.empty() ? "nullptr" : literal(p.deny[0])) << "},\n";
    }
    c << "    {nullptr, nullptr, nullptr}};\n";
    catalogue << "  {\n    acl::Manifest m{" << literal(man.name) << ", " << string_list(man.default_set) << ", {}};\n"
              << "    add_rows(m, kManifest" << m << ");\n"
              << scoped << "    manifests.push_back(std::move(m));\n  }\n";
  }

  std::vector<acl::Grant> grants;
  std::ostringstream allowed;
  const auto grant_index = [&](const acl::Grant& g) {
    for (std::size_t i = 0; i < grants.size(); ++i)
      if (grants[i] == g) return i;
    for (const auto& w : g.windows)
      if (!acl::valid_window_pattern(w)) error("invalid window pattern \"" + w + "\"");
    grants.push_back(g);
    return grants.size() - 1;
  };
  const auto table_rows = [&](const auto& map) {
    std::string rows;
    for (const auto& [key, list] : map)
      for (const auto& g : list) rows += "    {" + literal(key) + ", " + std::to_string(grant_index(g)) + "u},\n";
    return rows;
  };
  const std::string allowed_rows = table_rows(resolved->allowed);
  const std::string denied_rows = table_rows(resolved->denied);
  c << "struct GrantRow {\n  const char* key;\n  unsigned grant;\n};\n\n"
    << "constexpr GrantRow kAllowed[] = {\n"
    << allowed_rows << "    {nullptr, 0u}};\n"
    << "constexpr GrantRow kDenied[] = {\n"
    << denied_rows << "    {nullptr, 0u}};\n\n";
  std::ostringstream grant_code;
  for (const auto& g : grants)
    grant_code << "      acl::Grant{" << (g.local ? "true" : "false") << ", " << string_list(g.windows) << "},\n";
  std::ostringstream scopes;
  for (const auto& [plugin, scope] : resolved->global_scopes)
    scopes << "  table.global_scopes[" << literal(plugin) << "] = acl::Scope{" << json_list(scope.allow) << ", "
           << json_list(scope.deny) << "};\n";

  int icon_w = 0, icon_h = 0;
  const auto rgba = decode_png(icon_path, icon_w, icon_h);
  if (icon_w != 32 || icon_h != 32) error("the default window icon " + icon_path.string() + " must be 32 x 32");
  c << "alignas(4) constexpr std::uint8_t kIcon[] = {";
  for (std::size_t i = 0; i < rgba.size(); ++i) c << (i % 24 ? "" : "\n    ") << static_cast<int>(rgba[i]) << ",";
  c << "\n};\nstatic_assert(sizeof(kIcon) == 32 * 32 * 4, \"the default icon is 32 x 32 RGBA\");\n\n";

  c << "void add_rows(acl::Manifest& m, const PermissionRow* rows) {\n"
    << "  for (; rows->identifier; ++rows) {\n"
    << "    acl::Permission p{rows->identifier, {}, {}, {}, {}};\n"
    << "    if (rows->allow) p.allow.emplace_back(rows->allow);\n"
    << "    if (rows->deny) p.deny.emplace_back(rows->deny);\n"
    << "    m.permissions.push_back(std::move(p));\n  }\n}\n\n"
    << "void add_grants(std::map<std::string, std::vector<acl::Grant>, std::less<>>& map, const GrantRow* rows,\n"
    << "                const std::vector<acl::Grant>& grants) {\n"
    << "  for (; rows->key; ++rows) map[rows->key].push_back(grants[rows->grant]);\n}\n\n"
    << "}  // namespace\n\n";

  // The construction routine, in the order: settings and windows; build, bundle and
  // plug-ins; assets; package; permissions; icon.
  c << "ApplicationContext build_application_context() {\n  ApplicationContext ctx;\n"
    << "  ctx.product_name = " << literal(product) << ";\n"
    << "  ctx.version = " << literal(version) << ";\n"
    << "  ctx.identifier = " << literal(identifier) << ";\n"
    << windows.str() << security << "  ctx.dev_url = " << literal(dev_url) << ";\n"
    << "  ctx.frontend_dist = " << literal(frontend_dist) << ";\n"
    << "  ctx.bundle_icons = " << string_list(icons) << ";\n"
    << "  ctx.plugins = parse_compiled_ordered_json(" << literal(plugins.dump()) << ");\n"
    << "  ctx.assets = generated::asset_table();\n"
    << package << "  std::vector<acl::Manifest> manifests;\n  manifests.reserve(" << manifests->size() << ");\n"
    << catalogue.str() << "  acl::ResolvedTable table;\n"
    << "  const std::vector<acl::Grant> grants{\n"
    << grant_code.str() << "  };\n"
    << "  add_grants(table.allowed, kAllowed, grants);\n"
    << "  add_grants(table.denied, kDenied, grants);\n"
    << scopes.str() << "  ctx.permissions = Permissions(std::move(manifests), std::move(table));\n"
    << "  ctx.default_icon = Icon{32, 32, {std::begin(kIcon), std::end(kIcon)}};\n"
    << "  return ctx;\n}\n\n}  // namespace velmora\n";
  return c.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: velmora_context_gen <document.json> <manifests.json> <capability.json> <out.cpp>\n");
    return 2;
  }
  try {
    const std::string code = generate(argv[1], argv[2], argv[3]);
    if (!tools::write_if_changed(argv[4], code)) {
      std::fprintf(stderr, "velmora_context_gen: cannot write %s\n", argv[4]);
      return 1;
    }
  } catch (const BuildError& e) {
    std::fprintf(stderr, "velmora_context_gen: %s\n", e.text.c_str());
    return 1;
  }
  return 0;
}
