#pragma once
// Checks on URL texts that arrive from outside (command lines, pages, manifests) before
// any of them is handed to the desktop or matched against a scope.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

namespace velmora::plugins::url {

// Longer texts are refused outright: no browser or handler needs more.
inline constexpr std::size_t kMaxLength = 4096;

// The lower-cased scheme of an absolute URL, or why the text is not one: empty, longer than
// kMaxLength, bytes outside printable ASCII (spaces, controls, raw UTF-8), a bad percent
// escape, no "scheme:" prefix, or nothing after it.
Result<std::string> scheme_of(std::string_view text);

// The text with its scheme written in lower case (the rest unchanged); text must be
// well formed.
std::string with_lower_scheme(std::string_view text);

// True when `pattern` matches the whole of `text`, each "*" standing for any run.
bool glob_match(std::string_view pattern, std::string_view text);

// True when `text` is an absolute http or https URL with a host.
bool is_web_url(std::string_view text);

}  // namespace velmora::plugins::url
