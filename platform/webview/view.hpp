#pragma once
// One window with its web view: what its signal handlers reach, the page's channels and
// its calls in arrival order. Main thread only.

#include <memory>
#include <string>

#include "platform/webview/call_sequence.hpp"
#include "platform/webview/channel_hub.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace velmora::shell {

class PageBridge;
class WindowFactory;

struct View {
  WindowFactory* windows = nullptr;
  PageBridge* bridge = nullptr;
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::shared_ptr<ChannelHub> hub;
  // Parses still running hold a reference.
  std::shared_ptr<CallSequence> calls = std::make_shared<CallSequence>();
};

}  // namespace velmora::shell
