#pragma once
// Minisign public keys and signatures, verified with libsodium: Ed25519 over the file
// ("Ed"), or over its BLAKE2b-512 digest ("ED", the pre-hashed form), plus the global
// signature that binds the trusted comment to the file's signature.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"

namespace velmora::plugins::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Standard Base64 (padding required) to bytes.
Result<std::string> base64_decode(std::string_view text);

// The text of a public-key file: an untrusted comment line, then the Base64 key line.
Result<PublicKey> parse_public_key(std::string_view file_text);
// The updater's setting: the Base64 of a whole public-key file.
Result<PublicKey> parse_public_key_setting(std::string_view base64);
// The text of a .minisig file (four lines).
Result<Signature> parse_signature(std::string_view file_text);

// Ok only when the key ids agree, the file's signature verifies, and the trusted comment
// is signed.
Status verify(const PublicKey& key, const Signature& sig, std::span<const std::uint8_t> data);

}  // namespace velmora::plugins::minisign
