#pragma once
// Semantic versions: "MAJOR.MINOR.PATCH", an optional "-pre.release" and "+build" (ignored
// for ordering), compared by the precedence rules of Semantic Versioning 2.0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

namespace velmora::plugins {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // identifiers of the pre-release
};

// Accepts one leading "v" ("v1.2.3").
Result<SemVer> parse_semver(std::string_view text);
// <0, 0, >0 as a precedes, equals or follows b.
int compare(const SemVer& a, const SemVer& b);

}  // namespace velmora::plugins
