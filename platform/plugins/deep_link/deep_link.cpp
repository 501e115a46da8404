/*
 * Filters command-line arguments down to links of the configured schemes and hands them to the
 * page in two ways. Setup stores the first launch's links for get_current; a second launch offers
 * each URL to the authentication sessions and emits what is left as an event. Setup must fill the
 * schemes before either path can accept a link.
 */
#include "platform/plugins/deep_link/deep_link.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/plugins/url_text.hpp"

namespace velmora::plugins {

std::vector<std::string> configured_schemes(const shell::json& section) {
  std::vector<std::string> schemes;
  if (!section.is_object()) return schemes;
  auto desktop = section.find("desktop");
  if (desktop == section.end() || !desktop->is_object()) return schemes;
  auto list = desktop->find("schemes");
  if (list == desktop->end() || !list->is_array()) return schemes;
  for (const auto& entry : *list) {
    if (!entry.is_string()) continue;
    const auto& text = entry.get_ref<const std::string&>();
    auto scheme = url::scheme_of(text + ":x");
    // An entry with a colon of its own, such as "foo:bar", could yield no more than the shorter
    // "foo", so the size check drops it.
    if (scheme && scheme->size() == text.size()) schemes.push_back(*scheme);
  }
  return schemes;
}

std::vector<std::string> accept_links(const std::vector<std::string>& args, const std::vector<std::string>& schemes) {
  std::vector<std::string> links;
  for (const auto& arg : args) {
    auto scheme = url::scheme_of(arg);
    if (!scheme) {
      // Only the reason: a link may carry a sign-in code.
      if (arg.find("://") != std::string::npos) log::warn("deep links: ignored a link: {}", scheme.error());
      continue;
    }
    if (std::find(schemes.begin(), schemes.end(), *scheme) == schemes.end()) continue;
    links.push_back(arg);
  }
  return links;
}

DeepLinkService::DeepLinkService(std::shared_ptr<AuthSessionBroker> sessions) : sessions_(std::move(sessions)) {}

Status DeepLinkService::setup(shell::AppHandle& app) {
  schemes_ = configured_schemes(app.plugin_config("deep-link"));
  if (schemes_.empty()) log::warn("deep links: no desktop scheme configured");
  current_ = accept_links(app.launch_args(), schemes_);
  // The listener keeps this service and the app by reference, so both must outlive it.
  app.add_second_instance_listener(
      [this, &app](const std::vector<std::string>& args, const std::string&) { on_second_launch(app, args); });
  return {};
}

bool DeepLinkService::handle(shell::AppHandle&, shell::Call& call) {
  if (call.name != "get_current") return false;
  // The list is not cleared on reading, so repeated calls give the same answer; no links give
  // null, not an empty array.
  call.reply.resolve(current_.empty() ? shell::json(nullptr) : shell::json(current_));
  return true;
}

void DeepLinkService::on_second_launch(shell::AppHandle& app, const std::vector<std::string>& args) {
  std::vector<std::string> unclaimed;
  for (const auto& arg : args) {
    // A claimed URL is dropped here, so a sign-in return is not emitted as a deep link as well.
    if (url::scheme_of(arg).ok() && sessions_ && sessions_->offer(arg)) continue;
    unclaimed.push_back(arg);
  }
  auto links = accept_links(unclaimed, schemes_);
  if (links.empty()) return;
  app.run_on_main([&app, links = std::move(links)] { app.emit(kNewUrlEvent, shell::json(links)); });
}

}  // namespace velmora::plugins
