#pragma once
// Commands that exist only in test builds, for the end-to-end suites: the start-up
// record, native senders that stream over page channels from the worker pool, and an
// echo answered at once or from the pool.

#include <memory>

#include "platform/webview/application.hpp"

namespace velmora {

shell::CommandHandler with_test_commands(shell::CommandHandler inner, std::shared_ptr<const shell::Application*> app);

}  // namespace velmora
