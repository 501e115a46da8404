#include "src/registration.hpp"

#include "platform/webview/single_instance_guard.hpp"
#include "src/second_instance.hpp"

namespace velmora {

void register_entries(shell::Builder& builder) {
  // 1. A second launch folds into the running copy.
  builder.plugin(std::make_unique<shell::SingleInstanceGuard>(on_second_instance));

  // 2. UpdaterService (platform/plugins): endpoints and key from the "updater" section.

  // 3. ProcessControl (platform/plugins).

  // 4. The setup hook: an empty step that always succeeds.
  builder.setup([](shell::AppHandle&) -> Status { return {}; });

  // 5. OsInfo (platform/plugins): the page global with the operating system's facts.

  // 6. DeepLinkService (platform/plugins): schemes from the "deep-link" section.

  // 7. OpenerService (platform/plugins), with its click handling on.

  // 8. The gattway plug-in (plugins/gattway).

  // 9. GoogleSignIn (platform/plugins).

  // 10. AppleSignIn (platform/plugins).

  // 11. AuthSession (platform/plugins).
}

}  // namespace velmora
