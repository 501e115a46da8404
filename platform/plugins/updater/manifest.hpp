#pragma once
// The release manifest the update server answers for one target, architecture and running
// version:
//   {"version": "0.12.0", "url": "https://…/velmora", "signature": "<Base64 of .minisig>",
//    "notes": "…" (optional), "pub_date": "…" (optional), …other members kept as sent}

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"
#include "platform/plugins/updater/semver.hpp"
#include "platform/webview/call.hpp"

namespace velmora::plugins {

struct Release {
  std::string version;
  SemVer parsed;
  std::string url;
  std::string signature;  // the .minisig file's text
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  shell::json raw;  // the manifest entry exactly as sent
};

// Clear texts for garbage, wrong types and missing members.
Result<Release> parse_manifest(std::string_view body);

// The endpoint template with "{{target}}", "{{arch}}" and "{{current_version}}" filled in;
// the rest of the template stays as configured.
std::string fill_endpoint(std::string_view endpoint, std::string_view target, std::string_view arch,
                          std::string_view current_version);

}  // namespace velmora::plugins
