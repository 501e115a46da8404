/*
 * Decides whether a URL text is well formed and what scheme it carries, working on the characters
 * alone without a full parse. The scheme reader does the strict checking, and the web test builds
 * on its answer, so a text with a bad escape fails both. Lower-casing a scheme checks nothing
 * itself and relies on the caller for that.
 */
#include "platform/plugins/url_text.hpp"

#include <cctype>

#include "platform/core/glob.hpp"

namespace velmora::plugins::url {
namespace {

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Result<std::string> scheme_of(std::string_view text) {
  if (text.empty()) return fail("empty URL");
  if (text.size() > kMaxLength) return fail("URL longer than " + std::to_string(kMaxLength) + " characters");
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c >= 0x7f) return fail("malformed URL: character outside printable ASCII");
    // Both hex digits must lie inside the text: in "a:%4" the percent is at 2 and 2 + 2 reaches
    // the size 4, so it fails, while "a:%41" passes.
    if (c == '%' && (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])))
      return fail("malformed URL: bad percent escape");
  }
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return fail("malformed URL: no scheme");
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return fail("malformed URL: bad scheme");
  std::string scheme;
  for (char c : text.substr(0, colon)) {
    auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return fail("malformed URL: bad scheme");
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  if (colon + 1 == text.size()) return fail("malformed URL: nothing after the scheme");
  return scheme;
}

std::string with_lower_scheme(std::string_view text) {
  std::string out(text);
  auto colon = out.find(':');
  // Without a colon, `colon` is npos and the whole text would be lowered, hence the well-formed
  // precondition.
  for (std::size_t i = 0; i < colon && i < out.size(); ++i)
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

bool glob_match(std::string_view pattern, std::string_view text) { return velmora::glob_match(pattern, text); }

bool is_web_url(std::string_view text) {
  auto scheme = scheme_of(text);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return false;
  auto rest = text.substr(scheme->size() + 1);
  if (rest.substr(0, 2) != "//" || rest.size() == 2) return false;
  char first = rest[2];
  return first != '/' && first != '?' && first != '#';
}

}  // namespace velmora::plugins::url
