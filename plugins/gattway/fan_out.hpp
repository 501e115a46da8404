#pragma once
// The one fan-out behind the connection and the scanning updates (inside the plug-in only).

#include <vector>

#include <asio/awaitable.hpp>

#include "plugins/gattway/handler.hpp"

namespace velmora::gattway {

// Sends `value` to each state channel in turn (each waits for room) and drops those whose
// receiving side is gone; `what` names the update in the warning. The caller holds the
// state lock across the call.
asio::awaitable<void> fan_out(std::vector<BoolSender>& senders, bool value, const char* what);

}  // namespace velmora::gattway
