#pragma once
// What plug-ins read from the compiled-in application context at setup. Kept apart so
// that the plug-ins' logic builds and tests without the context.

#include <functional>
#include <string>
#include <vector>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

template <class T>
using ContextRead = std::function<T(shell::AppHandle&)>;

// The configured program version ("0.11.0").
std::string running_version(shell::AppHandle& app);
// The opener's URL scope patterns from the permission tables.
std::vector<std::string> opener_url_scope(shell::AppHandle& app);

}  // namespace velmora::plugins
