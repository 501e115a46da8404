/*
 * Runs browser sign-ins, with at most one session pending. handle checks a start call, registers
 * its reply with the broker and opens the browser; the session ends when a matching URL is
 * offered, the timer fires, a new session replaces it or the launch fails. Whichever path takes
 * the session out under the mutex answers the reply, so it is answered once. Replies and timer
 * cancellation happen after the lock is released.
 */
#include "platform/plugins/auth_session/auth_session.hpp"

#include <algorithm>
#include <string_view>

#include <asio/post.hpp>

#include "platform/core/log.hpp"
#include "platform/plugins/url_text.hpp"
#include "platform/webview/args.hpp"

namespace velmora::plugins {
namespace {

void stop_timer(const std::shared_ptr<asio::steady_timer>& timer) {
  // The timer belongs to its executor's threads; cancel it there.
  asio::post(timer->get_executor(), [timer] { timer->cancel(); });
}

// The suffix makes the text parseable as a URL. Comparing lengths rejects input where the scheme
// ends early: "a:b" parses as "a".
bool valid_scheme(const std::string& scheme) {
  auto parsed = url::scheme_of(scheme + ":x");
  return parsed.ok() && parsed->size() == scheme.size();
}

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The caller must hold mutex_. Swapping leaves session_ empty, whereas moving from an optional
// would leave it engaged.
std::optional<AuthSessionBroker::Session> AuthSessionBroker::take_locked() {
  std::optional<Session> taken;
  taken.swap(session_);
  return taken;
}

std::uint64_t AuthSessionBroker::begin(asio::any_io_executor timers, std::string callback_scheme, shell::Reply reply) {
  auto timer = std::make_shared<asio::steady_timer>(timers, life_);
  std::optional<Session> replaced;
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    replaced = take_locked();
    id = next_id_++;
    session_ = Session{id, lower(std::move(callback_scheme)), std::move(reply), timer};
  }
  if (replaced) {
    stop_timer(replaced->timer);
    replaced->reply.reject(kSessionReplaced);
  }
  // A stale firing finds another session (or none) and does nothing.
  timer->async_wait([weak = weak_from_this(), id](const std::error_code& ec) {
    // The weak pointer lets the broker be destroyed while a timer is pending. A cancelled wait
    // arrives with an error code and is ignored.
    if (auto self = weak.lock(); self && !ec) self->end(id, kSessionTimedOut);
  });
  return id;
}

bool AuthSessionBroker::is_return(const std::string& url, const std::string& scheme) const {
  std::string_view rest(url);
  rest.remove_prefix(scheme.size() + 1);  // "scheme:", checked by the caller
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  const auto target = rest.substr(0, rest.find_first_of("?#"));
  return std::find(returns_.begin(), returns_.end(), target) != returns_.end();
}

bool AuthSessionBroker::offer(const std::string& url) {
  auto scheme = url::scheme_of(url);
  if (!scheme) return false;
  std::optional<Session> taken;
  {
    std::lock_guard lock(mutex_);
    // All checks come before the take, so an unrelated URL leaves the session pending.
    if (!session_ || session_->scheme != *scheme || !is_return(url, *scheme)) return false;
    taken = take_locked();
  }
  stop_timer(taken->timer);
  taken->reply.resolve(url);
  return true;
}

void AuthSessionBroker::end(std::uint64_t id, const std::string& text) {
  std::optional<Session> taken;
  {
    std::lock_guard lock(mutex_);
    // The id keeps a late timeout from ending a newer session.
    if (!session_ || session_->id != id) return;
    taken = take_locked();
  }
  stop_timer(taken->timer);
  taken->reply.reject(text);
}

AuthSession::AuthSession(std::shared_ptr<AuthSessionBroker> broker, UriLauncher launch)
    : broker_(std::move(broker)), launch_(std::move(launch)) {}

bool AuthSession::handle(shell::AppHandle& app, shell::Call& call) {
  if (call.name != "start") return false;
  auto auth_url = shell::args::required<std::string>(call, "authUrl");
  // From here on the call counts as handled even when rejected; the reply carries the failure.
  if (!auth_url) return call.reply.reject(auth_url.error()), true;
  auto scheme = shell::args::required<std::string>(call, "callbackUrlScheme");
  if (!scheme) return call.reply.reject(scheme.error()), true;
  // Only a web page goes to the browser; anything else could start another program.
  if (!url::is_web_url(*auth_url)) return call.reply.reject("authUrl must be an http or https address"), true;
  if (!valid_scheme(*scheme)) return call.reply.reject("callbackUrlScheme is not a URL scheme"), true;

  // The session must exist before the browser opens, or a quick return would find nothing to
  // match.
  const auto id = broker_->begin(app.workers(), *scheme, call.reply);
  if (auto opened = launch_(*auth_url); !opened) {
    log::warn("auth session: the browser could not be opened");
    broker_->end(id, "could not open the browser: " + opened.error());
  }
  return true;
}

}  // namespace velmora::plugins
