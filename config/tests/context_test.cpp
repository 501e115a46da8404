/*
 * Builds the application context and compares it with the values the configuration is expected to
 * give, so a deliberate change of a setting has to be repeated here. The tests share one instance
 * and only read it, so their order does not matter. Most checks are plain equality. The updater
 * key is instead decoded through two layers of Base64, and the icon is sampled at two pixels.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "config/generated_context.hpp"

using namespace velmora;

namespace {

// Built on the first call and kept for the whole run, so references into it stay valid between
// tests.
const ApplicationContext& context() {
  static const ApplicationContext ctx = build_application_context();
  return ctx;
}

// Expects padded Base64 without line breaks; input that cannot be decoded gives an empty string.
std::string base64_decode(const std::string& text) {
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here. "QQ==" reports
  // 3 bytes, and taking off 2 leaves the single byte "A".
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n) - (text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0));
  return out;
}

}  // namespace

TEST(ApplicationContext, TopLevelAndPackage) {
  const auto& c = context();
  EXPECT_EQ(c.product_name, "Velmora");
  EXPECT_EQ(c.version, "0.11.0");
  EXPECT_EQ(c.identifier, "com.velmora.desktop");
  EXPECT_EQ(c.package.name, "Velmora");
  EXPECT_EQ(c.package.version, "0.11.0");
  EXPECT_EQ(c.package.authors, "you");
  EXPECT_EQ(c.package.package_name, "app");
  EXPECT_FALSE(c.package.description.empty());
  EXPECT_EQ(std::tie(c.package.major, c.package.minor, c.package.patch), std::make_tuple(0, 11, 0));
  EXPECT_EQ(c.dev_url, "http://127.0.0.1:3000");
  EXPECT_EQ(c.frontend_dist, "../out");
  EXPECT_EQ(c.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                      "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_FALSE(c.security.csp);
  EXPECT_FALSE(c.security.dev_csp);
  EXPECT_FALSE(c.security.freeze_prototype);
  EXPECT_FALSE(c.security.asset_protocol);
  EXPECT_FALSE(c.security.global_api);
  EXPECT_TRUE(c.security.headers.empty());
  EXPECT_TRUE(c.security.asset_protocol_scope.empty());
  EXPECT_FALSE(c.tray_icon);
  EXPECT_FALSE(c.macos_private_api);
}

TEST(ApplicationContext, TheOneWindow) {
  // Has to be an ASSERT: with an empty list, the next line would read past the end.
  ASSERT_EQ(context().windows.size(), 1u);
  const WindowConfig& w = context().windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Velmora");
  EXPECT_EQ(std::tie(w.width, w.height, w.min_width, w.min_height), std::make_tuple(1200, 600, 300, 400));
  // Related flags share one check, so a failure says that something in the group is set but not
  // which one.
  EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
  EXPECT_TRUE(w.maximized);
  EXPECT_FALSE(w.center || w.fullscreen || w.transparent || w.always_on_top || w.skip_taskbar);
  EXPECT_FALSE(w.always_on_bottom || w.visible_on_all_workspaces || w.content_protected || w.hidden_title);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.decorations);
  EXPECT_TRUE(w.visible && w.focus && w.focusable && w.shadow && w.drag_drop_enabled && w.use_https_scheme);
  EXPECT_TRUE(w.allow_link_preview);
  EXPECT_FALSE(w.accept_first_mouse || w.incognito || w.zoom_hotkeys_enabled || w.browser_extensions_enabled ||
               w.javascript_disabled);
  EXPECT_EQ(w.title_bar_style, "visible");
  EXPECT_EQ(w.background_color, (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(ApplicationContext, PluginSections) {
  const auto& p = context().plugins;
  ASSERT_TRUE(p.is_object());
  const auto& endpoints = p["updater"]["endpoints"];
  ASSERT_EQ(endpoints.size(), 1u);
  const std::string endpoint = endpoints[0];
  // Only the scheme and the path are pinned; the host may change without failing the test.
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  // The placeholders in double braces must still be unexpanded in the context.
  EXPECT_TRUE(endpoint.ends_with("/v2/app-versions/macos/updater/{{target}}/{{arch}}/{{current_version}}")) << endpoint;

  // The whole minisign public-key file, Base64: a comment line, then the key line.
  const std::string pubkey = p["updater"]["pubkey"];
  EXPECT_EQ(pubkey.size(), 152u);
  const std::string file = base64_decode(pubkey);
  EXPECT_TRUE(file.starts_with("untrusted comment: minisign public key ")) << file;
  // The key line is 56 characters after the first line break. It carries no padding and decodes to
  // 56 / 4 * 3 = 42 bytes.
  const std::string key_line = file.substr(file.find('\n') + 1, 56);
  const std::string key = base64_decode(key_line);
  // A minisign public key is a 2-byte algorithm mark, an 8-byte key id and a 32-byte key, 42 bytes
  // together.
  ASSERT_EQ(key.size(), 42u);
  EXPECT_EQ(key.substr(0, 2), "Ed");

  EXPECT_EQ(p["deep-link"]["desktop"]["schemes"], nlohmann::ordered_json::array({"velmora"}));
  const auto& mobile = p["deep-link"]["mobile"];
  ASSERT_EQ(mobile.size(), 1u);
  EXPECT_EQ(mobile[0]["appLink"], false);
  ASSERT_EQ(mobile[0]["scheme"].size(), 2u);
  EXPECT_EQ(mobile[0]["scheme"][0], "velmora");
}

TEST(ApplicationContext, DefaultIconAndAssets) {
  const auto& c = context();
  EXPECT_EQ(c.default_icon.width, 32);
  EXPECT_EQ(c.default_icon.height, 32);
  // 32 * 32 pixels of four bytes make 4096. The ASSERT protects the indexing below.
  ASSERT_EQ(c.default_icon.rgba.size(), 4096u);
  EXPECT_EQ(c.default_icon.rgba[3], 0);                         // a transparent corner
  // Pixel (16, 16) starts at (16 * 32 + 16) * 4 = 2112, and its alpha byte is 3 further on, at
  // 2115.
  EXPECT_EQ(c.default_icon.rgba[(16 * 32 + 16) * 4 + 3], 255);  // an opaque middle
  EXPECT_TRUE(c.assets.contains("/index.html"));
  EXPECT_GT(c.assets.size(), 0u);
}

// A copy shares the compiled-in bytes and answers the same.
TEST(ApplicationContext, CopiesAnswerAlike) {
  const ApplicationContext copy = context();
  EXPECT_EQ(copy.assets.get("/index.html"), context().assets.get("/index.html"));
  EXPECT_EQ(copy.permissions.granted_keys(), context().permissions.granted_keys());
}
