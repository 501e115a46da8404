#pragma once

namespace velmora {

// Registers the plug-ins, builds the application context on its own thread, builds the
// application and runs its event loop. Never returns: ending the loop ends the process.
// The argument list goes to the shell only, for the single-instance hand-over (and, in
// test builds, to enable automation).
[[noreturn]] void run(int argc, char** argv);

}  // namespace velmora
