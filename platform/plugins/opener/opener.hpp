#pragma once
// "plugin:opener|open_url": hands an address inside the opener's URL scope to the
// desktop's default handler (browser, mail, telephone), never to a shell. Its page-side
// click listener sends link clicks meant for a new window the same way; every other
// request for a new window is refused, so the program never opens a second window.

#include <string>
#include <vector>

#include "platform/plugins/auth_session/auth_session.hpp"
#include "platform/plugins/context_reads.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

// Opens `uri` with the desktop's default application for its scheme.
Status launch_default_handler(const std::string& uri);

// Ok when `url` is well formed and matches one of `patterns`; else the rejection text.
Status check_url_scope(const std::vector<std::string>& patterns, const std::string& url);

// The document-start script with the page-side click listener.
std::string opener_click_script();

class OpenerService : public shell::Plugin {
 public:
  // `scope` reads the allowed URL patterns at setup; `launch` opens an allowed address.
  OpenerService(ContextRead<std::vector<std::string>> scope, UriLauncher launch);
  std::string name() const override { return "opener"; }
  std::vector<std::string> document_start_scripts() const override;
  Status setup(shell::AppHandle& app) override;
  bool handle(shell::AppHandle& app, shell::Call& call) override;

 private:
  ContextRead<std::vector<std::string>> read_scope_;
  std::vector<std::string> scope_;
  UriLauncher launch_;
};

}  // namespace velmora::plugins
