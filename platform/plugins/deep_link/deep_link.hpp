#pragma once
// Deep links: URLs of the configured schemes that start the program ("plugin:deep-link|
// get_current") or reach it later through a second launch (event "deep-link://new-url").
// The desktop hands such URLs to the program file through the .desktop entry's
// x-scheme-handler MIME type.

#include <memory>
#include <string>
#include <vector>

#include "platform/plugins/auth_session/auth_session.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

inline constexpr const char* kNewUrlEvent = "deep-link://new-url";

// The desktop schemes of the "deep-link" section ({"desktop": {"schemes": [...]}}), lower
// case; entries that are not valid scheme names are dropped.
std::vector<std::string> configured_schemes(const shell::json& section);

// The arguments that are well-formed URLs of one of `schemes`, in order; anything else
// (options, paths, other schemes, malformed or overlong texts) is left out.
std::vector<std::string> accept_links(const std::vector<std::string>& args, const std::vector<std::string>& schemes);

class DeepLinkService : public shell::Plugin {
 public:
  // `sessions` (may be null) gets the first look at every URL of a second launch.
  explicit DeepLinkService(std::shared_ptr<AuthSessionBroker> sessions);
  std::string name() const override { return "deep-link"; }
  Status setup(shell::AppHandle& app) override;
  bool handle(shell::AppHandle& app, shell::Call& call) override;

  // A second launch's arguments: URLs claimed by an authentication session go there, the
  // remaining links of our schemes are emitted as one list.
  void on_second_launch(shell::AppHandle& app, const std::vector<std::string>& args);

 private:
  std::shared_ptr<AuthSessionBroker> sessions_;
  std::vector<std::string> schemes_;
  std::vector<std::string> current_;  // set in setup, read on the main thread
};

}  // namespace velmora::plugins
