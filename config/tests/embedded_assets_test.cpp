// The compiled-in table against the interface folder it was generated from.

#include <gtest/gtest.h>

#include <set>

#include "config/generated_assets.hpp"
#include "platform/context/asset_builder.hpp"

using namespace velmora;

// Reads the folder again and recomputes sizes and script hashes from the raw files, so the table
// is checked against its source and not against itself.
TEST(EmbeddedAssets, EveryFileOfTheInterfaceRoundTrips) {
  const AssetTable table = generated::asset_table();
  auto files = assets::read_folder(VELMORA_UI_OUT);
  ASSERT_TRUE(files) << files.error();
  ASSERT_FALSE(files->empty());
  EXPECT_EQ(table.size(), files->size());
  std::size_t raw = 0;
  // A set, because identical scripts in several pages share one hash.
  std::set<std::string> want_hashes;
  for (const auto& f : *files) {
    const auto got = table.get(f.key);
    ASSERT_TRUE(got) << f.key;
    EXPECT_EQ(*got, f.bytes) << f.key;
    raw += f.bytes.size();
    // Script files are hashed whole, while HTML files contribute each inline script separately.
    if (f.key.ends_with(".js")) want_hashes.insert(assets::script_hash(f.bytes));
    if (f.key.ends_with(".html"))
      for (auto script : assets::inline_scripts({reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()}))
        want_hashes.insert(assets::script_hash({reinterpret_cast<const std::uint8_t*>(script.data()), script.size()}));
  }
  EXPECT_EQ(table.uncompressed_bytes(), raw);
  EXPECT_LE(table.compressed_bytes(), raw);
  EXPECT_EQ(std::set<std::string>(table.script_hashes().begin(), table.script_hashes().end()), want_hashes);
  // The set comparison above hides repeats; this size check shows that the table lists each hash
  // once.
  EXPECT_EQ(table.script_hashes().size(), want_hashes.size());
  for (const auto& h : table.script_hashes()) {
    // The opening quote and sha256- take 8 characters, the Base64 of 32 bytes takes 44 and the
    // closing quote 1, which makes 53.
    EXPECT_EQ(h.size(), 53u) << h;
    EXPECT_TRUE(h.starts_with("'sha256-") && h.ends_with("='")) << h;
  }
  // One displacement per five files, rounded up: 11 files need (11 + 4) / 5 = 3.
  EXPECT_EQ(table.displacements().size(), (table.size() + 4) / 5);
  ASSERT_TRUE(table.contains("/index.html"));
  EXPECT_EQ(serve_asset(table, "app://localhost/").key, "/index.html");
  EXPECT_EQ(serve_asset(table, "app://localhost/no/such/page").mime_type, "text/html");
}

TEST(EmbeddedAssets, CarriesTheProbeFile) {
  // Outside health checks fetch it; nothing in the program reads it.
  const AssetTable table = generated::asset_table();
  // The key has no file extension, yet text/plain is expected below. The body must match to the
  // byte, including its line break.
  const auto probe = table.get("/healthz");
  ASSERT_TRUE(probe);
  EXPECT_EQ(std::string(probe->begin(), probe->end()), "ok\n");
  const auto served = serve_asset(table, "app://localhost/healthz");
  EXPECT_EQ(served.key, "/healthz");
  EXPECT_EQ(served.mime_type, "text/plain");
}
