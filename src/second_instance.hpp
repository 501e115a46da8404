#pragma once
// What the running copy does when the program is launched again: bring window `main`
// back (restore, show, focus). Links opened meanwhile arrive as deep links instead, so
// the second launch's arguments and folder are not used.

#include <string>
#include <vector>

#include "platform/webview/plugin.hpp"

namespace velmora {

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace velmora
