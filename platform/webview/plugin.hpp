#pragma once
// The plug-in host contract: what a plug-in may ask of the running application, and
// what the shell asks of a plug-in. Implemented over WebKitGTK by the shell; unit tests
// implement AppHandle with fakes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/result.hpp"
#include "platform/webview/call.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace velmora {
struct ApplicationContext;
}

namespace velmora::shell {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The compiled-in context (configuration, permission tables, asset table).
  virtual const ApplicationContext& context() const = 0;
  // A plug-in's free-form settings section ("updater", "deep-link"); null when absent.
  virtual json plugin_config(const std::string& plugin) const = 0;

  // The async worker pool: asynchronous commands and plug-in tasks run here.
  virtual asio::any_io_executor workers() = 0;
  // Threads for work that blocks (synchronous library calls).
  virtual asio::any_io_executor blocking() = 0;
  // Runs `fn` on the main (user-interface) thread, after everything handed over before.
  virtual void run_on_main(std::function<void()> fn) = 0;

  // Emits a shell event to every page listener ("deep-link://new-url", window events).
  virtual void emit(const std::string& event, json payload) = 0;

  // The program's own argument list at launch (without argv[0]).
  virtual const std::vector<std::string>& launch_args() const = 0;
  // Called on the worker pool when the program is launched again while running.
  using SecondInstanceListener = std::function<void(const std::vector<std::string>& args, const std::string& cwd)>;
  virtual void add_second_instance_listener(SecondInstanceListener listener) = 0;

  // The native window and view labelled `label`; nullptr when absent. Main thread only.
  virtual GtkWindow* native_window(const std::string& label) = 0;
  virtual WebKitWebView* native_view(const std::string& label) = 0;

  // Ends the event loop (and with it the process) with `code`.
  virtual void exit(int code) = 0;
};

class Plugin {
 public:
  virtual ~Plugin() = default;

  // "gattway" makes its commands "plugin:gattway|<command>".
  virtual std::string name() const = 0;

  // Scripts run at document start, before any page script, on every load and reload.
  virtual std::vector<std::string> document_start_scripts() const { return {}; }

  // Called once, in registration order, before any window exists.
  virtual Status setup(AppHandle&) { return {}; }

  // Called on the main thread for every permitted "plugin:<name>|…" call. Returns false
  // when the command is not this plug-in's; the shell then answers "not found".
  // Answer through call.reply, now or later from any thread.
  virtual bool handle(AppHandle& app, Call& call) = 0;
};

// The program's own commands (bare names): returns false for a name it does not know.
using CommandHandler = std::function<bool(AppHandle&, Call&)>;

}  // namespace velmora::shell
