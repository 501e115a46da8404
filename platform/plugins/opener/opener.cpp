/*
 * Opens web addresses outside the program and keeps the page from getting a second window. A
 * script injected at document start turns clicks that ask for a new window into "open_url" calls,
 * and handle checks each address against the scope before passing it to the launcher. Setup must
 * run first, since it fills that scope, and it also connects the two web view handlers that refuse
 * whatever new-window requests the script leaves alone.
 */
#include "platform/plugins/opener/opener.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include "platform/core/log.hpp"
#include "platform/plugins/main_window_watch.hpp"
#include "platform/plugins/url_text.hpp"
#include "platform/webview/args.hpp"
#include "platform/webview/private_files.hpp"

namespace velmora::plugins {

namespace {

// In the started program, before it runs: the user's programs keep the user's own mask.
void give_user_mask(gpointer) { ::umask(shell::user_file_mask()); }

}  // namespace

// Both a text without a scheme and a scheme without a registered handler leave `handler` null and
// `error` unset, so they end in the fixed fallback text rather than a GLib message.
Status launch_default_handler(const std::string& uri) {
  GError* error = nullptr;
  gchar* scheme = g_uri_parse_scheme(uri.c_str());
  GAppInfo* handler = scheme ? g_app_info_get_default_for_uri_scheme(scheme) : nullptr;
  g_free(scheme);
  gboolean launched = FALSE;
  if (handler) {
    // A one-element list on the stack: it is only needed during the call, and nothing has to be
    // freed.
    GList uris{const_cast<gchar*>(uri.c_str()), nullptr, nullptr};
    // Only the desktop-file variant accepts a child setup function, which is where the user's mask
    // is restored; other handler kinds start without it.
    launched = G_IS_DESKTOP_APP_INFO(handler) ? g_desktop_app_info_launch_uris_as_manager(
                                                    G_DESKTOP_APP_INFO(handler), &uris, nullptr, G_SPAWN_SEARCH_PATH,
                                                    give_user_mask, nullptr, nullptr, nullptr, &error)
                                              : g_app_info_launch_uris(handler, &uris, nullptr, &error);
    g_object_unref(handler);
  }
  if (launched) return {};
  // Copied into a std::string first, because g_clear_error frees the message.
  std::string text = error ? error->message : "no application handles this address";
  g_clear_error(&error);
  return fail(text);
}

Status check_url_scope(const std::vector<std::string>& patterns, const std::string& url) {
  if (auto scheme = url::scheme_of(url); !scheme) return fail("Invalid url: " + scheme.error());
  const auto normal = url::with_lower_scheme(url);
  for (const auto& pattern : patterns)
    if (url::glob_match(pattern, normal)) return {};
  return fail("Not allowed to open url " + url);
}

// A plain click on a link without target "_blank" returns early and navigates in place; Ctrl,
// Shift or "_blank" sends it to open_url. The protocol test comes before preventDefault, so a link
// of another scheme keeps its default action. Losing focus resets superHeld, as the key's release
// may then go to another window.
std::string opener_click_script() {
  // Registered on the window at document start, so it sees a click after the handlers
  // of the page's elements and of its document; Command and Option are Super and Alt.
  // WebKitGTK never sets metaKey for Super, so its presses are followed by hand.
  return R"JS((() => {
  const allowed = ['http:', 'https:', 'mailto:', 'tel:'];
  let superHeld = false;
  const followSuper = (event) => {
    if (event.key === 'Super' || event.key === 'OS') superHeld = event.type === 'keydown';
  };
  window.addEventListener('keydown', followSuper, true);
  window.addEventListener('keyup', followSuper, true);
  window.addEventListener('blur', () => { superHeld = false; });
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || superHeld || event.altKey) return;
    const path = typeof event.composedPath === 'function' ? event.composedPath() : [event.target];
    const link = path.find((node) => node instanceof Element && node.localName === 'a' && node.hasAttribute('href'));
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let address;
    try { address = new URL(link.href, document.baseURI); } catch (_) { return; }
    if (!allowed.includes(address.protocol)) return;
    const native = window.__velmoraNative;
    if (!native) return;
    event.preventDefault();
    native.postMessage({ cmd: 'plugin:opener|open_url', args: { url: address.href } }).catch(() => undefined);
  });
})();)JS";
}

namespace {

// No page ever gets a second window: link targets and window.open end here.
GtkWidget* refuse_new_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// TRUE stops further handling of a decision already ignored here; FALSE leaves ordinary
// navigations and responses to WebKit's default.
gboolean refuse_new_window_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

OpenerService::OpenerService(ContextRead<std::vector<std::string>> scope, UriLauncher launch)
    : read_scope_(std::move(scope)), launch_(std::move(launch)) {}

std::vector<std::string> OpenerService::document_start_scripts() const { return {opener_click_script()}; }

Status OpenerService::setup(shell::AppHandle& app) {
  scope_ = read_scope_(app);
  if (scope_.empty()) log::warn("opener: empty URL scope, nothing will be opened");
  // Setup runs before GTK starts; the window is looked for once the loop runs.
  app.run_on_main([&app] {
    when_window_ready(app, "main", [](GtkWindow*, WebKitWebView* view) {
      g_signal_connect(view, "create", G_CALLBACK(refuse_new_view), nullptr);
      g_signal_connect(view, "decide-policy", G_CALLBACK(refuse_new_window_policy), nullptr);
    });
  });
  return {};
}

// False means the command is not ours and the reply is untouched; every path that returns true has
// answered the reply exactly once.
bool OpenerService::handle(shell::AppHandle&, shell::Call& call) {
  if (call.name != "open_url") return false;
  auto address = shell::args::required<std::string>(call, "url");
  if (!address) {
    call.reply.reject(address.error());
    return true;
  }
  if (auto allowed = check_url_scope(scope_, *address); !allowed) {
    call.reply.reject(allowed.error());
    return true;
  }
  // Launches the same lower-case-scheme form that the scope check matched, so the address opened
  // is the one that was allowed.
  if (auto opened = launch_(url::with_lower_scheme(*address)); !opened) {
    call.reply.reject("Failed to open url: " + opened.error());
    return true;
  }
  call.reply.resolve();
  return true;
}

}  // namespace velmora::plugins
