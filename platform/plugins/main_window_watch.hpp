#pragma once
// Plug-ins run their setup before any window exists, yet some must hook the window and
// its web view (close requests, state changes, new-window requests). This calls a
// function once, on the main thread, as soon as the labelled window and its view exist.

#include <functional>
#include <string>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

using WindowAttach = std::function<void(GtkWindow*, WebKitWebView*)>;

// Main thread only. Calls `attach` at once when the window already exists.
void when_window_ready(shell::AppHandle& app, const std::string& label, WindowAttach attach);

}  // namespace velmora::plugins
