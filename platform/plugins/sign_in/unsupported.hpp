#pragma once
// The native Google and Apple sign-in sheets exist only on phones; on this platform the
// sign-in runs through the authentication session. These plug-ins answer every command
// of theirs with a clear rejection.

#include <string>
#include <vector>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

class UnsupportedSignIn : public shell::Plugin {
 public:
  UnsupportedSignIn(std::string plugin, std::vector<std::string> commands, std::string text);
  std::string name() const override { return plugin_; }
  bool handle(shell::AppHandle& app, shell::Call& call) override;

 private:
  std::string plugin_;
  std::vector<std::string> commands_;
  std::string text_;
};

// "plugin:google-auth|sign_in", "sign_out", "refresh_token".
std::unique_ptr<UnsupportedSignIn> make_google_sign_in();
// "plugin:sign-in-with-apple|get_apple_id_credential".
std::unique_ptr<UnsupportedSignIn> make_apple_sign_in();

}  // namespace velmora::plugins
