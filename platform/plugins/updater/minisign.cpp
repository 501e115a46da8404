/*
 * Parses minisign key and signature texts and checks a file against them. Both parsers split the
 * text into lines, demand the exact line count and comment prefixes, decode the Base64 lines and
 * cut them at fixed offsets: algorithm, key id, then key or signature. verify takes the two parsed
 * values and makes two signature checks, first over the data, then over the signature joined with
 * the trusted comment. Both must pass.
 */
#include "platform/plugins/updater/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace velmora::plugins::minisign {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;  // idempotent and thread-safe in libsodium
  return ready;
}

// Splits at "\n", dropping one "\r" before it; a final line feed ends the last line.
std::vector<std::string_view> lines_of(std::string_view text) {
  // "a\r\nb\n" gives "a" and "b", and an empty text gives no lines. The views point into the
  // caller's text, which must outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace

Result<std::string> base64_decode(std::string_view text) {
  if (!sodium_ready()) return fail("libsodium could not be initialised");
  // Three bytes for every four characters, plus room for a remainder; a 56-character key line gets
  // 45 bytes and uses 42.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character and still reports
  // success, so the decoding counts only if it reached the end of the text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return fail("not valid Base64");
  out.resize(len);
  return out;
}

Result<PublicKey> parse_public_key(std::string_view file_text) {
  auto lines = lines_of(file_text);
  // The untrusted comment is checked for its prefix only, and its text is dropped: no signature
  // covers it.
  if (lines.size() != 2 || lines[0].substr(0, kUntrusted.size()) != kUntrusted)
    return fail("a minisign public key has two lines, the first an untrusted comment");
  auto raw = base64_decode(lines[1]);
  if (!raw) return fail("the public key line is " + raw.error());
  // 2 bytes of algorithm, 8 of key id and 32 of key. The exact length is what keeps the copies
  // below within bounds.
  if (raw->size() != 42) return fail("the public key line has the wrong length");
  if (raw->compare(0, 2, "Ed") != 0) return fail("the public key is not an Ed25519 key");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

// Base64 is undone twice: here for the whole file, then in parse_public_key for its key line.
Result<PublicKey> parse_public_key_setting(std::string_view base64) {
  auto file = base64_decode(base64);
  if (!file) return fail("the public key setting is " + file.error());
  return parse_public_key(*file);
}

Result<Signature> parse_signature(std::string_view file_text) {
  auto lines = lines_of(file_text);
  if (lines.size() != 4 || lines[0].substr(0, kUntrusted.size()) != kUntrusted ||
      lines[2].substr(0, kTrusted.size()) != kTrusted)
    return fail(
        "a minisign signature has four lines: untrusted comment, signature, trusted comment, "
        "global signature");
  auto raw = base64_decode(lines[1]);
  if (!raw) return fail("the signature line is " + raw.error());
  // 2 bytes of algorithm, 8 of key id and 64 of signature.
  if (raw->size() != 74) return fail("the signature line has the wrong length");
  Signature sig;
  // Only the case of the second letter tells the two forms apart, and verify must follow it, since
  // each signs different bytes.
  if (raw->compare(0, 2, "Ed") == 0) sig.prehashed = false;
  else if (raw->compare(0, 2, "ED") == 0) sig.prehashed = true;
  else return fail("unknown signature algorithm");
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  // Stored without the prefix, because the global signature covers only the text after it.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  auto global = base64_decode(lines[3]);
  if (!global) return fail("the global signature line is " + global.error());
  if (global->size() != 64) return fail("the global signature line has the wrong length");
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Status verify(const PublicKey& key, const Signature& sig, std::span<const std::uint8_t> data) {
  if (!sodium_ready()) return fail("libsodium could not be initialised");
  // Gives a clearer message for a wrong key; acceptance still rests on the signature checks below.
  if (key.key_id != sig.key_id) return fail("the signature was made with another key");
  int bad;
  if (sig.prehashed) {
    // The digest must have the full 64 bytes, as that is what a pre-hashed signature signs.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(sig.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    bad = crypto_sign_verify_detached(sig.signature.data(), data.data(), data.size(), key.key.data());
  }
  if (bad != 0) return fail("the signature does not match the file");
  // The signed message is the 64 signature bytes followed directly by the comment. It is never
  // pre-hashed, whichever form the file's signature has.
  std::vector<std::uint8_t> bound(sig.signature.begin(), sig.signature.end());
  bound.insert(bound.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), bound.data(), bound.size(), key.key.data()) != 0)
    return fail("the trusted comment is not signed by the key");
  return {};
}

}  // namespace velmora::plugins::minisign
