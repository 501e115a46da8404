#pragma once
// The compiled-in application context, written at build time by velmora_context_gen.

#include "platform/context/application_context.hpp"

namespace velmora {

// The one construction routine, generated from config/velmora.json, the permission
// catalogue and the interface's output folder; run once on the 8 MiB context creation
// thread.
ApplicationContext build_application_context();

}  // namespace velmora
