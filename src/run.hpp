#pragma once

#include <memory>

#include "platform/webview/application.hpp"

namespace velmora {

// Set once the application is built; the test commands read the start-up record from it.
using ApplicationProbe = std::shared_ptr<const shell::Application*>;

// The command handler run() installs: the program's own commands and, in test builds
// only, the test commands in front of them.
shell::CommandHandler program_command_handler(ApplicationProbe probe);

// Registers the plug-ins, builds the application context on its own thread, builds the
// application and runs its event loop. Never returns: ending the loop ends the process.
// The argument list goes to the shell only, for the single-instance hand-over (and, in
// test builds, to enable automation).
[[noreturn]] void run(int argc, char** argv);

}  // namespace velmora
