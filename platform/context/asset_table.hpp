#pragma once
// Every file of the built interface, compiled into the program: keyed by URL path
// ("/index.html"), each stored as one Brotli stream and decompressed only when asked
// for. The map is a perfect hash (see perfect_hash.hpp): one hash, one displacement
// read and one key comparison per lookup.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context/perfect_hash.hpp"

namespace velmora {

class AssetTable {
 public:
  struct Slot {
    std::string_view key;
    std::span<const std::uint8_t> brotli;  // one complete Brotli stream
    std::size_t size = 0;                  // decompressed size
  };

  AssetTable() = default;
  // A table over slots laid out by `perfect_hash::build`. `storage` keeps alive whatever
  // the views point into (nothing for the compiled-in table, whose bytes are static).
  AssetTable(std::uint64_t hash_key, std::vector<perfect_hash::Displacement> displacements, std::vector<Slot> slots,
             std::vector<std::string> script_hashes, std::shared_ptr<const void> storage = nullptr);

  // Decompressed bytes of the file at URL path `key` ("/index.html"), or nullopt.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  // The slot holding exactly `key`, without decompressing; nullptr when absent.
  const Slot* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  std::size_t size() const { return slots_.size(); }
  // "'sha256-<base64>'" of every script file, in key order.
  const std::vector<std::string>& script_hashes() const { return script_hashes_; }

  std::uint64_t hash_key() const { return hash_key_; }
  std::span<const perfect_hash::Displacement> displacements() const { return displacements_; }
  std::span<const Slot> slots() const { return slots_; }
  std::size_t compressed_bytes() const;
  std::size_t uncompressed_bytes() const;

 private:
  std::uint64_t hash_key_ = 0;
  std::vector<perfect_hash::Displacement> displacements_;
  std::vector<Slot> slots_;
  std::vector<std::string> script_hashes_;
  std::shared_ptr<const void> storage_;
};

struct ServedAsset {
  std::string key;
  std::vector<std::uint8_t> bytes;
  std::string mime_type;
  // Documents only: the content-security policy they are served with.
  std::string content_policy;
};

// The in-process scheme's resolution: full request URI ("app://localhost/dashboard?x#y")
// or a bare path; cut at ?/#, strip scheme+host, one trailing "/", percent-decode, one
// leading "/", then try "/p", "/p.html", "/p/index.html", "/index.html". Always answers.
ServedAsset serve_asset(const AssetTable& table, std::string_view uri);

// The table key a request resolves to, without decompressing (what serve_asset serves).
// Empty only for a table that lacks "/index.html".
std::string resolve_asset_key(const AssetTable& table, std::string_view uri);

// MIME type by extension ("text/javascript" for .js/.mjs, "text/html" …), sniffed otherwise.
std::string mime_type_for(std::string_view key, std::span<const std::uint8_t> bytes);

}  // namespace velmora
