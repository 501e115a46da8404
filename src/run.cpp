// Start-up: registers everything, builds the application and runs it.
#include "src/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "config/generated_context.hpp"
#include "platform/core/log.hpp"
#include "platform/webview/application.hpp"
#include "platform/webview/private_files.hpp"
#include "platform/webview/start_marks.hpp"
#include "src/context_thread.hpp"
#include "src/debug_log.hpp"
#include "src/native_commands.hpp"
#include "src/registration.hpp"
#ifdef VELMORA_TEST_BUILD
#include "src/test_commands.hpp"
#include "src/test_ui_settings.hpp"
#endif

namespace velmora {

shell::CommandHandler program_command_handler([[maybe_unused]] ApplicationProbe probe) {
  shell::CommandHandler commands = native_command_handler();
#ifdef VELMORA_TEST_BUILD
  // The native handler becomes the inner one, so test names are matched first and the rest fall
  // through to it.
  commands = with_test_commands(std::move(commands), std::move(probe));
#endif
  return commands;
}

void run(int argc, char** argv) {
  shell::start_mark("main");
  log::install_console_sink();
  auto builder = shell::Builder::default_builder();
  register_entries(builder);
#ifdef VELMORA_TEST_BUILD
  const char* ui_settings = std::getenv("VELMORA_TEST_UI_SETTINGS");
  builder.plugin(
      std::make_unique<TestUiSettings>(ui_settings ? std::optional<std::string>(ui_settings) : std::nullopt));
#endif
  auto probe = std::make_shared<const shell::Application*>(nullptr);
  builder.invoke_handler(program_command_handler(probe));
  shell::start_mark("registered");

  ApplicationContext context = create_context(build_application_context);
  shell::start_mark("context");
  // The debug log's folder as an earlier version may have left it (the shell sees to its own).
  shell::close_private_folder(debug_log_dir());

  auto app = shell::build(std::move(builder), std::move(context), std::vector<std::string>(argv, argv + argc));
  if (!app) {
    std::fprintf(stderr, "error while running application: %s\n", app.error().c_str());
    std::exit(101);
  }
  shell::start_mark("built");
  *probe = app->get();
  int status = (*app)->run();
  std::fflush(nullptr);
  // Nothing is saved or cleaned up at exit; the web processes end with the connection.
  std::_Exit(status);
}

}  // namespace velmora
