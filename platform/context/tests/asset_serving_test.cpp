/*
 * Checks the asset table from building to serving, using a small set of files made in memory.
 * small_table builds a fresh table for the tests that need one, so they share no state and can run
 * in any order. The tests cover exact lookup, script hashes, the mapping of request URIs to keys,
 * and the choice of content type. Requests that match no file are expected to end at /index.html.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/context/asset_builder.hpp"
#include "platform/context/asset_table.hpp"

using namespace velmora;

namespace {

// Copies only the characters of the view, so a literal's terminating zero is not part of the
// content.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Most files contain their own key as text, so a lookup that lands on the wrong file shows up in
// the bytes. The loop adds 11 files and the two below make 13.
AssetTable small_table() {
  std::vector<assets::SourceFile> files;
  for (const char* key : {"/index.html", "/dashboard.html", "/dashboard.txt", "/patient.html", "/join/_.html",
                          "/docs/index.html", "/images/logo/Velmora Logo.webp", "/_next/static/chunks/abc.js",
                          "/caf\xC3\xA9.html", "/caf\xEF\xBF\xBD.html", "/a$b/__next._tree.txt"})
    files.push_back({key, bytes(std::string("<!doctype html><p>") + key)});
  // This key has no extension, so its content type can come only from the content.
  files.push_back({"/healthz", bytes("ok\n")});
  files.push_back({"/empty.txt", {}});
  auto built = assets::build(std::move(files), {.quality = 5});
  EXPECT_TRUE(built);
  return assets::make_table(std::move(*built));
}

}  // namespace

TEST(AssetTable, GetDecompressesExactlyTheStoredFile) {
  const AssetTable t = small_table();
  EXPECT_EQ(t.size(), 13u);
  EXPECT_EQ(t.get("/dashboard.html"), bytes("<!doctype html><p>/dashboard.html"));
  EXPECT_EQ(t.get("/healthz"), bytes("ok\n"));
  // An empty file is found and yields an empty vector, which differs from the missing result
  // expected below.
  EXPECT_EQ(t.get("/empty.txt"), std::vector<std::uint8_t>{});
  // get compares keys exactly: letter case and the leading slash both count. The fallback to
  // /index.html belongs to resolve_asset_key, not to get.
  EXPECT_FALSE(t.get("/Dashboard.html"));
  EXPECT_FALSE(t.get("dashboard.html"));
  EXPECT_FALSE(t.get(""));
  EXPECT_FALSE(AssetTable{}.get("/index.html"));
}

TEST(AssetTable, ScriptHashIsQuotedBase64Sha256) {
  // The expected text is the SHA-256 of empty input.
  EXPECT_EQ(assets::script_hash({}), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  const AssetTable t = small_table();
  // Only the .js file contributes, because the sample pages contain no script elements.
  ASSERT_EQ(t.script_hashes().size(), 1u);
  EXPECT_EQ(t.script_hashes()[0], assets::script_hash(bytes("<!doctype html><p>/_next/static/chunks/abc.js")));
  // 32 digest bytes become 44 base64 characters; "sha256-" adds 7 and the two quotes add 2, giving
  // 53.
  EXPECT_EQ(t.script_hashes()[0].size(), 53u);
}

TEST(AssetTable, InlineScriptsOfPagesAreHashedToo) {
  // Four openings that look alike: an upper-case tag counts, one with src has no inline text to
  // hash, "scripts" is another element, and a line break may follow the tag name.
  const std::string page =
      "<html><head><SCRIPT>boot()</SCRIPT><script type=\"module\" src=\"/a.js\"></script>"
      "<scripts>no</scripts><script\n  id=x>second()</script></head></html>";
  const auto found = assets::inline_scripts(page);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], "boot()");
  EXPECT_EQ(found[1], "second()");
  EXPECT_TRUE(assets::inline_scripts("<script>never closed").empty());

  // The same boot script in two pages is listed once, after the script files.
  auto built =
      assets::build({{"/a.html", bytes(page)}, {"/b.html", bytes("<script>boot()</script>")}, {"/x.js", bytes("x")}});
  ASSERT_TRUE(built) << built.error();
  // /x.js comes first although it was passed last. Then come the inline scripts in page order, and
  // the repeat of boot() in /b.html adds nothing.
  EXPECT_EQ(built->script_hashes,
            (std::vector<std::string>{assets::script_hash(bytes("x")), assets::script_hash(bytes("boot()")),
                                      assets::script_hash(bytes("second()"))}));
}

TEST(AssetTable, RequestsResolveInTheServingOrder) {
  const AssetTable t = small_table();
  // The cases pair a URI with the key it must reach. Scheme, host, query and fragment are dropped,
  // then the path may match directly, with ".html" added, or as a directory's index.html.
  // "/join/some-token" shows that "_" is no wildcard, and "/Index.html" arrives by the fallback
  // rather than by ignoring case. A broken escape such as "%zz" also falls back.
  const std::pair<std::string, std::string> cases[] = {
      {"/dashboard", "/dashboard.html"},
      {"/dashboard/", "/dashboard.html"},
      {"/dashboard.html", "/dashboard.html"},
      {"app://localhost/dashboard?tab=1#top", "/dashboard.html"},
      {"app://localhost/dashboard/?x#y", "/dashboard.html"},
      {"/dashboard#frag?not-a-query", "/dashboard.html"},
      {"http://localhost/dashboard", "/dashboard.html"},
      {"/dashboard.txt", "/dashboard.txt"},
      {"/patient/?id=42", "/patient.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/images/logo/Velmora%20Logo.webp", "/images/logo/Velmora Logo.webp"},
      {"/a$b/__next._tree.txt", "/a$b/__next._tree.txt"},
      {"/join/_", "/join/_.html"},
      {"/join/some-token", "/index.html"},
      {"/_next/static/chunks/missing.js", "/index.html"},
      {"/Index.html", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"//", "/index.html"},
      {"app://localhost", "/index.html"},
      {"app://localhost/", "/index.html"},
      {"app://localhost/?x=1", "/index.html"},
      {"/caf%C3%A9", "/caf\xC3\xA9.html"},
      {"/caf%E9", "/caf\xEF\xBF\xBD.html"},  // not UTF-8: one replacement character
      {"/caf%e9/", "/caf\xEF\xBF\xBD.html"},
      {"/dashboard%", "/index.html"},
      {"/dashboard%zz", "/index.html"},
      {"/dashboard%3Fx", "/index.html"},  // an encoded "?" is part of the path
      {"/deep/unknown/route/that/matches/nothing", "/index.html"},
  };
  for (const auto& [uri, key] : cases) {
    // Resolving and serving must agree on the key, so a change to one path alone fails here.
    EXPECT_EQ(resolve_asset_key(t, uri), key) << uri;
    EXPECT_EQ(serve_asset(t, uri).key, key) << uri;
  }
}

// The table is the whole namespace: traversal can only name keys, never files.
TEST(AssetTable, TraversalStaysInsideTheTable) {
  const AssetTable t = small_table();
  for (const char* uri : {"/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/images/logo/..%2F..%2Fdashboard",
                          "app://localhost/..%2f..%2f..%2fetc%2fhosts", "/%00", "/..", "/%2F%2Fdashboard",
                          "file:///etc/passwd", "app://localhost/../dashboard"}) {
    const auto served = serve_asset(t, uri);
    EXPECT_TRUE(t.contains(served.key)) << uri;
    EXPECT_EQ(served.key, "/index.html") << uri;
  }
}

TEST(AssetTable, ServedBytesAndContentTypes) {
  const AssetTable t = small_table();
  auto page = serve_asset(t, "/dashboard");
  EXPECT_EQ(page.bytes, bytes("<!doctype html><p>/dashboard.html"));
  EXPECT_EQ(page.mime_type, "text/html");
  EXPECT_EQ(serve_asset(t, "/_next/static/chunks/abc.js").mime_type, "text/javascript");
  // The type follows the file that is served, not the one requested, so a missing script comes
  // back as HTML.
  auto fallback = serve_asset(t, "/_next/static/chunks/missing.js");
  EXPECT_EQ(fallback.mime_type, "text/html");
  EXPECT_EQ(fallback.bytes, bytes("<!doctype html><p>/index.html"));
  EXPECT_EQ(serve_asset(t, "/healthz").mime_type, "text/plain");
  EXPECT_EQ(serve_asset(t, "/dashboard.txt").mime_type, "text/plain");
}

TEST(MimeType, ByExtensionThenByContent) {
  const std::vector<std::uint8_t> none;
  // The content passed with these names is empty, so the extension alone must decide. "/a/b.JS"
  // shows that its case is ignored.
  const std::pair<const char*, const char*> by_name[] = {
      {"/index.html", "text/html"},
      {"/a/b.JS", "text/javascript"},
      {"/m.mjs", "text/javascript"},
      {"/s.css", "text/css"},
      {"/d.json", "application/json"},
      {"/r.txt", "text/plain"},
      {"/i.svg", "image/svg+xml"},
      {"/i.png", "image/png"},
      {"/i.jpg", "image/jpeg"},
      {"/i.jpeg", "image/jpeg"},
      {"/i.webp", "image/webp"},
      {"/i.gif", "image/gif"},
      {"/favicon.ico", "image/x-icon"},
      {"/f.woff", "font/woff"},
      {"/f.woff2", "font/woff2"},
      {"/f.ttf", "font/ttf"},
      {"/f.eot", "application/vnd.ms-fontobject"},
      {"/videos/sent.mp4", "video/mp4"},
      {"/w.wasm", "application/wasm"},
  };
  for (const auto& [key, type] : by_name) EXPECT_EQ(mime_type_for(key, none), type) << key;

  // Samples with zero bytes give their length explicitly, because construction from a plain
  // literal would stop at the first zero. The HTML sample starts with spaces to show that leading
  // blanks are skipped.
  const std::pair<std::string, const char*> by_content[] = {
      {"ok\n", "text/plain"},
      {"  <!DOCTYPE html><html>", "text/html"},
      {"<svg xmlns=", "image/svg+xml"},
      {"\x89PNG\r\n\x1a\n....", "image/png"},
      {"\xff\xd8\xff\xe0", "image/jpeg"},
      {"GIF89a..", "image/gif"},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {std::string("\0asm\1\0\0\0", 8), "application/wasm"},
      {std::string("\x01\x02\x03\x00", 4), "application/octet-stream"},
  };
  for (const auto& [content, type] : by_content) EXPECT_EQ(mime_type_for("/healthz", bytes(content)), type) << content;
  // The dot in the directory name must not be read as the start of an extension.
  EXPECT_EQ(mime_type_for("/folder.d/noext", bytes("plain")), "text/plain");
  // With no known extension and no content, the answer is plain text.
  EXPECT_EQ(mime_type_for("/.hidden", {}), "text/plain");
}
