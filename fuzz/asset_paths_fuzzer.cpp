// Fuzzes the in-process scheme's path resolution: whatever the request, the answer is a
// key of the table with that key's bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.hpp"
#include "platform/context/asset_builder.hpp"
#include "platform/context/asset_table.hpp"

using namespace velmora;

namespace {

// Built once, on first use, and shared by later inputs, so a run pays only for the lookup.
const AssetTable& table() {
  static const AssetTable t = [] {
    std::vector<assets::SourceFile> files;
    for (const char* key : {"/index.html", "/dashboard.html", "/dashboard.txt", "/patient.html", "/join/_.html",
                            "/join/_/__next._full.txt", "/docs/index.html", "/images/logo/Velmora Logo.webp",
                            "/_next/static/chunks/a1.js", "/_next/static/x/_buildManifest.js", "/healthz",
                            "/caf\xC3\xA9.html", "/a$d$token.txt"}) {
      // The body contains its key, so before the build each source differs from the others.
      std::string body = std::string("content of ") + key;
      files.push_back({key, {body.begin(), body.end()}});
    }
    auto built = assets::build(std::move(files), {.quality = 1, .threads = 1});
    check(built.ok());
    return assets::make_table(std::move(*built));
  }();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length is passed explicitly, so zero bytes inside the input stay part of the request.
  const std::string uri(reinterpret_cast<const char*>(data), size);
  const ServedAsset served = serve_asset(table(), uri);
  check(table().contains(served.key));
  // The check above aborts on an unknown key, so the table entry exists by the time it is
  // dereferenced.
  check(served.bytes == *table().get(served.key));
  check(!served.mime_type.empty());
  // Resolving the key alone must agree with serving, so the two entry points cannot drift apart.
  check(resolve_asset_key(table(), uri) == served.key);
  // A plain key asks for itself.
  if (table().contains(uri) && uri.find_first_of("%?#") == std::string::npos && uri.find("://") == std::string::npos)
    check(served.key == uri);
  return 0;
}
