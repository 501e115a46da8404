#pragma once
// The registration list: the platform services and the Bluetooth LE plug-in, in the
// order the shell sets them up.

#include "platform/webview/builder.hpp"

namespace velmora {

void register_entries(shell::Builder& builder);

}  // namespace velmora
