/*
 * Verifies signatures made by the real minisign tool against the parser and verifier under test. A
 * fixture creates two key pairs and a signed file's content; the tests parse the key and signature
 * text, then alter one part at a time to see which check refuses it.
 */
#include "platform/plugins/updater/minisign.hpp"

#include <gtest/gtest.h>

#include "platform/plugins/tests/signing.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// dir is declared first because the key pairs write their files into it while the later members
// are being built.
struct Signed {
  TempDir dir;
  KeyPair key{dir.path, "release"};
  KeyPair other{dir.path, "other"};
  std::string content = std::string(100000, 'x') + "the program";
  std::filesystem::path file = dir.path / "artefact";
  Signed() { write_text(file, content); }
};

}  // namespace

TEST(Minisign, BothSignatureFormsVerifyAndAnyChangeIsRefused) {
  Signed s;
  auto key = minisign::parse_public_key(s.key.public_file());
  ASSERT_TRUE(key.ok()) << key.error();
  auto setting = minisign::parse_public_key_setting(base64(s.key.public_file()));
  ASSERT_TRUE(setting.ok()) << setting.error();
  // The setting is the whole public key file wrapped in Base64, and it must lead to the same key
  // as the file itself.
  EXPECT_EQ(setting->key, key->key);
  // Both forms have to pass the same checks; they differ in whether the tool signs a hash of the
  // file or the file itself.
  for (bool legacy : {false, true}) {
    auto sig = minisign::parse_signature(s.key.sign(s.file, legacy, "velmora 0.12.0"));
    ASSERT_TRUE(sig.ok()) << sig.error();
    EXPECT_EQ(sig->prehashed, !legacy);
    EXPECT_EQ(sig->trusted_comment, "velmora 0.12.0");
    EXPECT_TRUE(minisign::verify(*key, *sig, bytes_of(s.content)).ok());

    std::string flipped = s.content;
    // One changed bit is enough: 'x' becomes 'y' while the length stays the same.
    flipped[500] ^= 0x01;
    EXPECT_EQ(minisign::verify(*key, *sig, bytes_of(flipped)).error(), "the signature does not match the file");
    EXPECT_FALSE(minisign::verify(*key, *sig, bytes_of(s.content.substr(1))).ok());

    // The content is still the signed one, so only the separate signature over the trusted comment
    // can catch this change.
    auto forged = *sig;
    forged.trusted_comment = "velmora 9.9.9";
    EXPECT_EQ(minisign::verify(*key, forged, bytes_of(s.content)).error(),
              "the trusted comment is not signed by the key");

    auto wrong = minisign::parse_public_key(s.other.public_file());
    ASSERT_TRUE(wrong.ok());
    // The key ids differ, which gives a message of its own instead of a plain mismatch.
    EXPECT_EQ(minisign::verify(*wrong, *sig, bytes_of(s.content)).error(), "the signature was made with another key");
    // Same key id, different key: the signature itself fails.
    wrong->key_id = key->key_id;
    // A matching id is only a hint about which key to use; the cryptographic check still has to
    // refuse.
    EXPECT_FALSE(minisign::verify(*wrong, *sig, bytes_of(s.content)).ok());
  }
}

TEST(Minisign, MalformedKeysAndSignaturesGetClearErrors) {
  Signed s;
  const auto sig_text = s.key.sign(s.file, false);
  EXPECT_FALSE(minisign::parse_signature(sig_text.substr(0, sig_text.size() / 2)).ok());
  EXPECT_FALSE(minisign::parse_signature("").ok());
  auto lines = sig_text;
  lines.replace(lines.find("trusted comment"), 7, "TRUSTED");
  EXPECT_FALSE(minisign::parse_signature(lines).ok());
  EXPECT_EQ(minisign::parse_public_key_setting("not base64!").error(), "the public key setting is not valid Base64");
  // The second line is valid Base64 but holds just two bytes, far too few for a key.
  EXPECT_FALSE(minisign::parse_public_key("untrusted comment: x\nRWQ=\n").ok());
  // Text after the key line is refused, not ignored.
  EXPECT_FALSE(minisign::parse_public_key(s.key.public_file() + "extra line\n").ok());
}
