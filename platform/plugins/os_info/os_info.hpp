#pragma once
// The operating system's facts, published to every page at document start as the global
// `window.__velmoraOs` (the interface reads its `platform`), and answered by
// "plugin:os|<fact>".

#include <string>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

inline constexpr const char* kOsGlobal = "__velmoraOs";

struct OsFacts {
  std::string platform = "linux";
  std::string os_type = "linux";
  std::string family = "unix";
  std::string version;  // kernel release
  std::string arch;     // "x86_64", "aarch64", …
  std::string exe_extension;
  std::string eol = "\n";
};

// This machine's facts (uname).
OsFacts current_os_facts();
// The user's locale as a BCP 47 tag ("en-US"), or empty when none is set ("C", "POSIX").
std::string locale_tag(const std::string& posix_locale);

// The document-start script that defines the global, frozen and not writable.
std::string os_global_script(const OsFacts& facts);

class OsInfo : public shell::Plugin {
 public:
  explicit OsInfo(OsFacts facts = current_os_facts());
  std::string name() const override { return "os"; }
  std::vector<std::string> document_start_scripts() const override;
  bool handle(shell::AppHandle& app, shell::Call& call) override;

 private:
  OsFacts facts_;
};

}  // namespace velmora::plugins
