#pragma once
// The running application over GTK 3 and WebKitGTK 4.1: built from the registration
// list and the compiled-in context, then run until window `main` closes.

#include <memory>
#include <string>
#include <vector>

#include "platform/context/application_context.hpp"
#include "platform/core/result.hpp"
#include "platform/webview/builder.hpp"

namespace velmora::shell {

// One plug-in setup (or the setup hook) as it happened, for start-up checks.
struct SetupRecord {
  std::string name;
  bool window_existed = false;
};

class Application {
 public:
  virtual ~Application() = default;
  // Runs the event loop; returns the process's exit status. A second launch of a
  // single-instance program hands its arguments to the running copy and returns here.
  virtual int run() = 0;
  virtual AppHandle& handle() = 0;
  virtual const std::vector<std::string>& registrations() const = 0;
  virtual std::vector<SetupRecord> setup_records() const = 0;
};

// Creates the runtime, registers the shell's core services and runs every registered
// plug-in's setup in registration order. `argv` is the process's argument list.
Result<std::unique_ptr<Application>> build(Builder builder, ApplicationContext context, std::vector<std::string> argv);

}  // namespace velmora::shell
