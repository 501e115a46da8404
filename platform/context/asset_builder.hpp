#pragma once
// Turning a set of files into the asset table's parts: Brotli streams, the perfect hash
// layout and the script hashes. The build-time generator uses it on the interface's
// output folder; tests use it on small file sets of their own.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/context/asset_table.hpp"
#include "platform/core/result.hpp"

namespace velmora::assets {

struct SourceFile {
  std::string key;  // URL path, "/" + path relative to the folder
  std::vector<std::uint8_t> bytes;
};

struct StoredFile {
  std::string key;
  std::vector<std::uint8_t> brotli;
  std::size_t size = 0;
};

struct BuiltTable {
  std::uint64_t hash_key = 0;
  std::vector<perfect_hash::Displacement> displacements;
  std::vector<StoredFile> slots;  // in slot order
  std::vector<std::string> script_hashes;
};

struct Options {
  int quality = 11;      // Brotli quality 0..11
  int window_bits = 22;  // Brotli window 10..24
  unsigned threads = 0;  // 0: one per processor
};

// "'sha256-<standard Base64 of the SHA-256 digest>'"
std::string script_hash(std::span<const std::uint8_t> bytes);
// Script files are the ".js" files; their hashes are listed in key order, followed by
// those of the pages' inline scripts (each distinct text once).
bool is_script(std::string_view key);
// The texts of an HTML page's inline <script> elements (those without `src`), in order.
std::vector<std::string_view> inline_scripts(std::string_view html);

// Every regular file under `folder`, keyed by its URL path, in key order.
Result<std::vector<SourceFile>> read_folder(const std::filesystem::path& folder);

Result<BuiltTable> build(std::vector<SourceFile> files, const Options& options = {});

// A table that owns its bytes.
AssetTable make_table(BuiltTable built);

}  // namespace velmora::assets
