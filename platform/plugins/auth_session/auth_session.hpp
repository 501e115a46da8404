#pragma once
// "plugin:auth-session|start": the system browser runs the provider's page, and the
// callback URL comes back through a second launch of the program (the desktop hands
// URLs of our scheme to the program file). One session at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <asio/steady_timer.hpp>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

// The running session, shared with the deep-link service, which offers it every URL that
// arrives through a second launch before treating it as a deep link. Only the sign-in
// returns are claimed: any other link of the scheme stays a deep link, even while a
// sign-in waits in the browser.
class AuthSessionBroker : public std::enable_shared_from_this<AuthSessionBroker> {
 public:
  // Attempt life of a sign-in: after it the session is given up.
  static constexpr std::chrono::seconds kLife{600};

  // `returns`: the host and path of each sign-in return, e.g. "auth/callback" for
  // "velmora://auth/callback?code=…"; compared exactly.
  explicit AuthSessionBroker(std::vector<std::string> returns, std::chrono::milliseconds life = kLife)
      : returns_(std::move(returns)), life_(life) {}

  // Starts a session answered through `reply`; an earlier one is cancelled. The timer runs
  // on `timers`. The broker must be owned by a shared_ptr. Answers the session's id.
  std::uint64_t begin(asio::any_io_executor timers, std::string callback_scheme, shell::Reply reply);
  // Resolves the running session with `url` when `url` is a sign-in return: the session's
  // scheme, "//", one of the returns, then nothing or a query or fragment. True then.
  bool offer(const std::string& url);
  // Ends the running session (if `id` is still current) with `text`.
  void end(std::uint64_t id, const std::string& text);

 private:
  struct Session {
    std::uint64_t id;
    std::string scheme;
    shell::Reply reply;
    std::shared_ptr<asio::steady_timer> timer;
  };
  std::optional<Session> take_locked();
  bool is_return(const std::string& url, const std::string& scheme) const;

  const std::vector<std::string> returns_;
  std::chrono::milliseconds life_;
  std::mutex mutex_;
  std::optional<Session> session_;
  std::uint64_t next_id_ = 1;
};

// Texts of a session that ends without a callback; each says "cancelled" so that the
// sign-in pages read it as a cancellation by the user.
inline constexpr const char* kSessionReplaced = "authentication session cancelled: a new session was started";
inline constexpr const char* kSessionTimedOut = "authentication session cancelled: no answer within 600 seconds";

// Opens a web address in the user's browser; the default goes through the desktop's
// handler for the scheme.
using UriLauncher = std::function<Status(const std::string& uri)>;

class AuthSession : public shell::Plugin {
 public:
  AuthSession(std::shared_ptr<AuthSessionBroker> broker, UriLauncher launch);
  std::string name() const override { return "auth-session"; }
  bool handle(shell::AppHandle& app, shell::Call& call) override;

 private:
  std::shared_ptr<AuthSessionBroker> broker_;
  UriLauncher launch_;
};

}  // namespace velmora::plugins
