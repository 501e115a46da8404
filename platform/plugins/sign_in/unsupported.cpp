/*
 * Answers a fixed list of commands with a fixed rejection, so a page asking for a native sign-in
 * learns the reason at once instead of waiting. The two factories supply the plug-in name,
 * commands and text.
 */
#include "platform/plugins/sign_in/unsupported.hpp"

#include <algorithm>

namespace velmora::plugins {

UnsupportedSignIn::UnsupportedSignIn(std::string plugin, std::vector<std::string> commands, std::string text)
    : plugin_(std::move(plugin)), commands_(std::move(commands)), text_(std::move(text)) {}

bool UnsupportedSignIn::handle(shell::AppHandle&, shell::Call& call) {
  // Names must match exactly; for an unknown one the reply stays unanswered and false reports that
  // the command was not handled.
  if (std::find(commands_.begin(), commands_.end(), call.name) == commands_.end()) return false;
  call.reply.reject(text_);
  return true;
}

std::unique_ptr<UnsupportedSignIn> make_google_sign_in() {
  return std::make_unique<UnsupportedSignIn>("google-auth",
                                             std::vector<std::string>{"sign_in", "sign_out", "refresh_token"},
                                             "Native Google sign-in is not supported on this platform");
}

std::unique_ptr<UnsupportedSignIn> make_apple_sign_in() {
  return std::make_unique<UnsupportedSignIn>("sign-in-with-apple", std::vector<std::string>{"get_apple_id_credential"},
                                             "Native Sign in with Apple is not supported on this platform");
}

}  // namespace velmora::plugins
