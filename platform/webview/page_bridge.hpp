#pragma once
// The page bridge: the script message handler in its own world, the document-start
// scripts, and each page message from arrival (caller and origin first) through the
// call sequence to the dispatcher and back as one answer in the message's own context.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/webview/dispatcher.hpp"
#include "platform/webview/lazy_pool.hpp"
#include "platform/webview/main_queue.hpp"
#include "platform/webview/test_hooks.hpp"
#include "platform/webview/view.hpp"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;

namespace velmora::shell {

class PageBridge {
 public:
  // The plug-ins' document-start scripts, asked for each new view.
  using PluginScripts = std::function<std::vector<std::string>()>;

  PageBridge(Dispatcher& dispatcher, AppHandle& app, MainQueue& main, LazyPool& blocking, std::string dev_origin,
             TestHooks& hooks, PluginScripts plugin_scripts);

  // Before the view exists: the handler on `content` answers `view`'s pages.
  void install(View& view, WebKitUserContentManager* content);

 private:
  void on_page_message(View& view, JSCValue* value, WebKitScriptMessageReply* raw_reply);

  Dispatcher& dispatcher_;
  AppHandle& app_;
  MainQueue& main_;
  LazyPool& blocking_;
  std::string dev_origin_;
  TestHooks& hooks_;
  PluginScripts plugin_scripts_;
  std::thread::id main_thread_ = std::this_thread::get_id();
};

}  // namespace velmora::shell
