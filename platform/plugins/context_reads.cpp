/*
 * Reads the version and the opener's URL patterns from the application context, in the shape
 * ContextRead expects.
 */
#include "platform/plugins/context_reads.hpp"

#include "platform/context/application_context.hpp"

namespace velmora::plugins {

std::string running_version(shell::AppHandle& app) { return app.context().version; }

std::vector<std::string> opener_url_scope(shell::AppHandle& app) {
  return app.context().permissions.url_scope("opener");
}

}  // namespace velmora::plugins
