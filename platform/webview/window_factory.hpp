#pragma once
// The windows: each configured window with its web view, the window background style,
// the page each loads, and the view's life (load generations, close, destroy).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/context/application_context.hpp"
#include "platform/webview/main_queue.hpp"
#include "platform/webview/page_bridge.hpp"
#include "platform/webview/test_hooks.hpp"
#include "platform/webview/view.hpp"

typedef struct _GtkApplication GtkApplication;
typedef struct _WebKitWebContext WebKitWebContext;

namespace velmora::shell {

class WindowFactory {
 public:
  WindowFactory(const ApplicationContext& context, PageBridge& bridge, MainQueue& main, TestHooks& hooks,
                bool automation)
      : context_(context), bridge_(bridge), main_(main), hooks_(hooks), automation_(automation) {}

  // At start-up: what later windows are made with, and the windows' background style.
  void start(GtkApplication* app, WebKitWebContext* web_context);

  // Window `config.label`, made and loading its page unless it exists already.
  View& create(const WindowConfig& config);
  View* find(std::string_view label) const;
  bool empty() const { return views_.empty(); }

 private:
  const WindowConfig& main_config() const;
  std::string page_url(const WindowConfig& config) const;
  void set_icon(GtkWindow* window) const;
  void forget(const std::string& label);

  const ApplicationContext& context_;
  PageBridge& bridge_;
  MainQueue& main_;
  TestHooks& hooks_;
  bool automation_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  std::map<std::string, std::unique_ptr<View>, std::less<>> views_;
};

}  // namespace velmora::shell
