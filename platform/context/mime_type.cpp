// Content types of the interface's files: by extension, and by a look at the first
// bytes where the name says nothing.

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/context/asset_table.hpp"

namespace velmora {
namespace {

// Picks a content type by looking the key's extension up in this table, and falls back to the
// file's leading bytes when there is no extension or it is not listed. Extensions are stored
// without the dot and in lower case, because the lookup folds the key's extension before
// comparing. The content is not consulted when the extension matches.
constexpr std::pair<std::string_view, std::string_view> kByExtension[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain"},
    {"xml", "application/xml"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"eot", "application/vnd.ms-fontobject"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"wasm", "application/wasm"},
    {"pdf", "application/pdf"},
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The length check comes first so that short input is never read past its end: "WEBP" at offset 8
// needs at least 12 bytes.
bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0) {
  if (bytes.size() < at + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Looks at up to 512 bytes and rejects control characters other than common white space. Bytes
// from 0x80 up pass, so UTF-8 text counts as text, and so does an empty file.
bool looks_like_text(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes.first(std::min<std::size_t>(bytes.size(), 512)))
    if (b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != '\f') return false;
  return true;
}

std::string sniff(std::span<const std::uint8_t> bytes) {
  std::size_t start = 0;
  while (start < bytes.size() && std::isspace(bytes[start])) ++start;
  // Leading white space is skipped for the markup tests only; the binary signatures below are
  // matched from the first byte. 16 characters cover the longest prefix tested, "<!doctype html",
  // which has 14.
  const auto head = lower(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start,
                                           std::min<std::size_t>(bytes.size() - start, 16)));
  if (head.starts_with("<!doctype html") || head.starts_with("<html")) return "text/html";
  if (head.starts_with("<svg")) return "image/svg+xml";
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts_with(bytes, "\xff\xd8\xff")) return "image/jpeg";
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return "image/gif";
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return "image/webp";
  if (starts_with(bytes, "wOFF")) return "font/woff";
  if (starts_with(bytes, "wOF2")) return "font/woff2";
  // The explicit length is needed because the signature starts with a NUL. Without it the view
  // would be empty and match every file.
  if (starts_with(bytes, std::string_view("\0asm", 4))) return "application/wasm";
  if (starts_with(bytes, "%PDF-")) return "application/pdf";
  if (starts_with(bytes, "ftyp", 4)) return "video/mp4";
  // This broad test has to come after the signatures, since a file starting with "%PDF-" could
  // pass as text too.
  if (looks_like_text(bytes)) return "text/plain";
  return "application/octet-stream";
}

}  // namespace

std::string mime_type_for(std::string_view key, std::span<const std::uint8_t> bytes) {
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole key.
  const auto name = key.substr(key.find_last_of('/') + 1);
  // Only the last dot of the file name counts, so "/v1.2/app.min.JS" gives "js". A name that
  // merely starts with a dot, such as ".json", has no extension here and is sniffed.
  if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos && dot > 0) {
    const std::string ext = lower(name.substr(dot + 1));
    for (const auto& [e, type] : kByExtension)
      if (e == ext) return std::string(type);
  }
  return sniff(bytes);
}

}  // namespace velmora
