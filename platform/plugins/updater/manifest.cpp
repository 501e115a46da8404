/*
 * Turns the update server's JSON into a checked Release, and fills the placeholders of the
 * endpoint template. parse_manifest first reads the members by type through text_member, then
 * checks the values, and returns at the first failure, so a caller never gets a half-filled
 * Release. The signature is only decoded here, not verified against anything.
 */
#include "platform/plugins/updater/manifest.hpp"

#include "platform/plugins/updater/minisign.hpp"
#include "platform/plugins/url_text.hpp"

namespace velmora::plugins {
namespace {

constexpr std::string_view kPrefix = "invalid update manifest: ";

// The outer Result carries an error, the inner optional an absent member. An optional member sent
// as null counts as absent, while a required one sent as null fails with "must be a string".
Result<std::optional<std::string>> text_member(const shell::json& entry, const char* key, bool required) {
  auto it = entry.find(key);
  if (it == entry.end() || (!required && it->is_null())) {
    if (required) return fail(std::string(kPrefix) + "missing `" + key + "`");
    return std::optional<std::string>{};
  }
  if (!it->is_string()) return fail(std::string(kPrefix) + "`" + key + "` must be a string");
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace

Result<Release> parse_manifest(std::string_view body) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which has to be tested
  // before any other use.
  auto entry = shell::json::parse(body, nullptr, false);
  if (entry.is_discarded()) return fail(std::string(kPrefix) + "not JSON");
  if (!entry.is_object()) return fail(std::string(kPrefix) + "not a JSON object");
  Release r;
  auto version = text_member(entry, "version", true);
  if (!version) return fail(version.error());
  auto url = text_member(entry, "url", true);
  if (!url) return fail(url.error());
  auto signature = text_member(entry, "signature", true);
  if (!signature) return fail(signature.error());
  auto notes = text_member(entry, "notes", false);
  if (!notes) return fail(notes.error());
  auto date = text_member(entry, "pub_date", false);
  if (!date) return fail(date.error());

  // The first star unwraps the Result, the second the optional, which is always filled for a
  // required member.
  r.version = **version;
  auto parsed = parse_semver(r.version);
  if (!parsed) return fail(std::string(kPrefix) + "`version` is " + parsed.error());
  r.parsed = std::move(*parsed);
  r.url = **url;
  if (!url::is_web_url(r.url)) return fail(std::string(kPrefix) + "`url` must be an http or https address");
  // The member holds the whole .minisig text in Base64, so this yields its lines, whose key
  // material is itself still Base64.
  auto sig_text = minisign::base64_decode(**signature);
  if (!sig_text) return fail(std::string(kPrefix) + "`signature` is " + sig_text.error());
  r.signature = std::move(*sig_text);
  r.notes = *notes;
  r.pub_date = *date;
  // Moved last, because entry is empty afterwards; the members above are copies and stay valid.
  r.raw = std::move(entry);
  return r;
}

// With target "linux" and arch "x86_64", "/{{target}}/{{arch}}" becomes "/linux/x86_64". A key may
// occur several times or not at all, and values are inserted as given, without percent-encoding.
std::string fill_endpoint(std::string_view endpoint, std::string_view target, std::string_view arch,
                          std::string_view current_version) {
  std::string out(endpoint);
  const std::pair<std::string_view, std::string_view> fills[] = {
      {"{{target}}", target}, {"{{arch}}", arch}, {"{{current_version}}", current_version}};
  for (auto [key, value] : fills) {
    // The search resumes behind the inserted value, so a value that contains its own key cannot
    // loop forever.
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size()))
      out.replace(at, key.size(), value);
  }
  return out;
}

}  // namespace velmora::plugins
