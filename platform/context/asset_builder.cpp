/*
 * Turns a set of files into a lookup-ready asset table. read_folder gathers the files, and build
 * lays their keys out with a perfect hash, compresses them in parallel and collects the script
 * hashes. make_table then wraps the result in an AssetTable that shares ownership of the bytes.
 * Indexes into the sorted file list tie the steps of build together, so that list must keep its
 * order once the layout is computed.
 */
#include "platform/context/asset_builder.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <thread>

#include <brotli/encode.h>
#include <openssl/evp.h>

namespace velmora::assets {

std::string script_hash(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  // Base64 writes 4 characters for each 3 bytes begun, plus a terminating NUL. The 32-byte SHA-256
  // digest gives 44 characters, and the returned count leaves the NUL out.
  unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int written = EVP_EncodeBlock(text, digest, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(written)) + "'";
}

bool is_script(std::string_view key) { return key.ends_with(".js"); }

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The search runs on a lower-case copy of equal length, so its offsets also fit the original text.
// The views returned point into `html`, which must outlive them. An unclosed tag or element ends
// the scan, keeping what was found so far.
std::vector<std::string_view> inline_scripts(std::string_view html) {
  const std::string folded = lower(html);
  std::vector<std::string_view> found;
  for (std::size_t at = folded.find("<script"); at != std::string::npos; at = folded.find("<script", at)) {
    const std::size_t tag_end = folded.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::size_t close = folded.find("</script", tag_end);
    if (close == std::string::npos) break;
    // "<script" is 7 characters long, and a '>' was found after it, so this index is within the
    // text.
    const std::string_view tag = std::string_view(folded).substr(at, tag_end - at);
    // "<scripts>" or "<script-x>" are other elements; only attributes may follow the name.
    const char after = folded[at + 7];
    const bool is_element = after == '>' || std::isspace(static_cast<unsigned char>(after)) || after == '/';
    if (is_element && tag.find(" src") == std::string_view::npos && tag.find("\tsrc") == std::string_view::npos &&
        tag.find("\nsrc") == std::string_view::npos)
      found.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    at = close + 8;
  }
  return found;
}

Result<std::vector<SourceFile>> read_folder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail("not a folder: " + folder.string());
  std::vector<SourceFile> files;
  // An error while stepping ends the loop rather than throwing, so `ec` has to be checked again
  // afterwards to tell a full listing from a broken one.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    SourceFile file;
    // generic_string uses forward slashes on every platform, so "js\app.js" on Windows becomes the
    // key "/js/app.js".
    file.key = "/" + fs::relative(it->path(), folder).generic_string();
    std::ifstream in(it->path(), std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return fail("cannot read " + it->path().string());
    files.push_back(std::move(file));
  }
  if (ec) return fail("cannot list " + folder.string() + ": " + ec.message());
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return files;
}

namespace {

Result<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> bytes, const Options& o) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  // `size` goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(o.quality, o.window_bits, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                             out.data()))
    return fail("brotli compression failed");
  out.resize(size);
  return out;
}

}  // namespace

Result<BuiltTable> build(std::vector<SourceFile> files, const Options& options) {
  // Callers may pass files in any order. Sorting makes the layout and the order of the script
  // hashes depend only on the set of files.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  std::vector<std::string> keys;
  keys.reserve(files.size());
  for (const auto& f : files) keys.push_back(f.key);
  auto layout = perfect_hash::build(keys);
  if (!layout) return fail("asset keys are not distinct");

  // Compression dominates the build; files are independent, so spread them out.
  std::vector<std::vector<std::uint8_t>> compressed(files.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  // No more threads than files, but at least one: 3 files on 8 processors use 3 threads.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(files.size(), 1)));
  {
    // The jthreads join when this block ends, so `compressed` and `failed` are final before they
    // are read below.
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        // Each index is handed out once, so every worker writes its own element of `compressed`
        // and no lock is needed.
        for (std::size_t i; (i = next++) < files.size();) {
          auto c = compress(files[i].bytes, options);
          if (!c) {
            failed = true;
            return;
          }
          compressed[i] = std::move(*c);
        }
      });
  }
  if (failed) return fail("brotli compression failed");

  BuiltTable built;
  built.hash_key = layout->hash_key;
  built.displacements = std::move(layout->displacements);
  built.slots.reserve(files.size());
  // `order` maps a slot to a file index. Only the compressed bytes are moved out; the files' keys
  // and contents are still needed for the hashes below.
  for (std::size_t index : layout->order)
    built.slots.push_back(StoredFile{files[index].key, std::move(compressed[index]), files[index].bytes.size()});
  for (const auto& f : files)
    if (is_script(f.key)) built.script_hashes.push_back(script_hash(f.bytes));
  for (const auto& f : files) {
    if (!f.key.ends_with(".html")) continue;
    const std::string_view page(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    for (const auto script : inline_scripts(page)) {
      auto hash = script_hash({reinterpret_cast<const std::uint8_t*>(script.data()), script.size()});
      if (std::find(built.script_hashes.begin(), built.script_hashes.end(), hash) == built.script_hashes.end())
        built.script_hashes.push_back(std::move(hash));
    }
  }
  return built;
}

AssetTable make_table(BuiltTable built) {
  // The table's slots are views, so the data moves to its final shared place before they are
  // taken. Passing `storage` on keeps that data alive as long as the table or a copy of it.
  auto storage = std::make_shared<const BuiltTable>(std::move(built));
  std::vector<AssetTable::Slot> slots;
  slots.reserve(storage->slots.size());
  for (const auto& s : storage->slots) slots.push_back({s.key, s.brotli, s.size});
  return AssetTable(storage->hash_key, storage->displacements, std::move(slots), storage->script_hashes, storage);
}

}  // namespace velmora::assets
