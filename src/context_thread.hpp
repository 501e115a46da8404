#pragma once
// The context creation thread: the construction routine builds thousands of values in
// one straight-line function and needs a large stack, so it never runs on the main
// thread.

#include <functional>

#include "platform/context/application_context.hpp"

namespace velmora {

inline constexpr std::size_t kContextStackBytes = 8u * 1024 * 1024;
inline constexpr const char* kContextThreadName = "create-app-ctx";

// Runs `routine` on a thread with exactly 8 MiB of stack and returns its result. Ends
// the process with status 101 when the thread cannot start or the routine fails.
ApplicationContext create_context(const std::function<ApplicationContext()>& routine);

}  // namespace velmora
