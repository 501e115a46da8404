#pragma once
// One HTTP GET with libcurl: http and https only, bounded size and time.

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/core/result.hpp"

namespace velmora::plugins {

struct FetchLimits {
  std::size_t max_bytes;
  std::chrono::seconds connect_timeout{20};
  std::chrono::seconds total_timeout;
};

inline constexpr FetchLimits kManifestLimits{1 << 20, std::chrono::seconds{20}, std::chrono::seconds{60}};
inline constexpr FetchLimits kArtefactLimits{std::size_t{1} << 30, std::chrono::seconds{20},
                                             std::chrono::seconds{1800}};

struct FetchResponse {
  long status = 0;
  std::string body;
};

// Any status is a response; transport failures, oversize bodies and time-outs are errors.
Result<FetchResponse> http_get(const std::string& url, const FetchLimits& limits);

}  // namespace velmora::plugins
