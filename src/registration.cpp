#include "src/registration.hpp"

#include "platform/plugins/auth_session/auth_session.hpp"
#include "platform/plugins/context_reads.hpp"
#include "platform/plugins/deep_link/deep_link.hpp"
#include "platform/plugins/opener/opener.hpp"
#include "platform/plugins/os_info/os_info.hpp"
#include "platform/plugins/process/process.hpp"
#include "platform/plugins/sign_in/unsupported.hpp"
#include "platform/plugins/updater/updater.hpp"
#include "platform/plugins/window/window.hpp"
#include "platform/webview/single_instance_guard.hpp"
#include "plugins/gattway/lib.hpp"
#include "src/second_instance.hpp"

namespace velmora {

void register_entries(shell::Builder& builder) {
  // A sign-in's callback comes back as a second launch: the deep-link service offers
  // each arriving URL to the running authentication session first, which takes only the
  // Google and Apple returns of the sign-in pages; every other link stays a deep link.
  auto auth_sessions =
      std::make_shared<plugins::AuthSessionBroker>(std::vector<std::string>{"auth/callback", "auth/apple"});

  // 1. A second launch folds into the running copy.
  builder.plugin(std::make_unique<shell::SingleInstanceGuard>(on_second_instance));

  // 2. UpdaterService (platform/plugins): endpoints and key from the "updater" section.
  builder.plugin(std::make_unique<plugins::UpdaterService>(plugins::running_version, plugins::running_program_file()));

  // 3. ProcessControl (platform/plugins).
  builder.plugin(std::make_unique<plugins::ProcessControl>());

  // 4. The setup hook: an empty step that always succeeds.
  builder.setup([](shell::AppHandle&) -> Status { return {}; });

  // 5. OsInfo (platform/plugins): the page global with the operating system's facts.
  builder.plugin(std::make_unique<plugins::OsInfo>());

  // 6. DeepLinkService (platform/plugins): schemes from the "deep-link" section.
  builder.plugin(std::make_unique<plugins::DeepLinkService>(auth_sessions));

  // 7. OpenerService (platform/plugins), with its click handling on.
  builder.plugin(std::make_unique<plugins::OpenerService>(plugins::opener_url_scope, plugins::launch_default_handler));

  // 8. The gattway plug-in (plugins/gattway): the sixteen "plugin:gattway|" commands.
  builder.plugin(gattway::init());

  // 9. GoogleSignIn (platform/plugins).
  builder.plugin(plugins::make_google_sign_in());

  // 10. AppleSignIn (platform/plugins).
  builder.plugin(plugins::make_apple_sign_in());

  // 11. AuthSession (platform/plugins).
  builder.plugin(std::make_unique<plugins::AuthSession>(auth_sessions, plugins::launch_default_handler));

  // The main-window operations ("plugin:window|…"), one of the shell's own services; its
  // setup selects GDK's X11 backend before GTK starts.
  builder.plugin(std::make_unique<plugins::WindowOperations>());
}

}  // namespace velmora
