#include "platform/context/asset_table.hpp"

#include <brotli/decode.h>

namespace velmora {

AssetTable::AssetTable(std::uint64_t hash_key, std::vector<perfect_hash::Displacement> displacements,
                       std::vector<Slot> slots, std::vector<std::string> script_hashes,
                       std::shared_ptr<const void> storage)
    : hash_key_(hash_key),
      displacements_(std::move(displacements)),
      slots_(std::move(slots)),
      script_hashes_(std::move(script_hashes)),
      storage_(std::move(storage)) {}

const AssetTable::Slot* AssetTable::find(std::string_view key) const {
  if (slots_.empty() || displacements_.empty()) return nullptr;
  const auto h = perfect_hash::hashes(hash_key_, key);
  const Slot& slot = slots_[perfect_hash::slot_of(h, displacements_, slots_.size())];
  return slot.key == key ? &slot : nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  const Slot* slot = find(key);
  if (!slot) return std::nullopt;
  // One spare byte: an empty file still gets a real buffer, and a stream longer than
  // its recorded size is caught below.
  std::vector<std::uint8_t> out(slot->size + 1);
  std::size_t decoded = out.size();
  // The streams were written by our generator, so a failure here means a corrupt
  // binary; answer as if the file were absent rather than serve partial bytes.
  if (BrotliDecoderDecompress(slot->brotli.size(), slot->brotli.data(), &decoded, out.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != slot->size)
    return std::nullopt;
  out.resize(decoded);
  return out;
}

std::size_t AssetTable::compressed_bytes() const {
  std::size_t total = 0;
  for (const auto& s : slots_) total += s.brotli.size();
  return total;
}

std::size_t AssetTable::uncompressed_bytes() const {
  std::size_t total = 0;
  for (const auto& s : slots_) total += s.size;
  return total;
}

}  // namespace velmora
