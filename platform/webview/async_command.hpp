#pragma once
// The asynchronous command path: the body runs on the worker pool and the call is
// answered from there (the shell hands the answer back to the main thread).

#include <exception>

#include <asio/post.hpp>

#include "platform/core/result.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::shell {

// `body` returns Result<json>: the answer, or the rejection's text.
template <class Body>
void answer_on_workers(AppHandle& app, const Call& call, Body body) {
  asio::post(app.workers(), [reply = call.reply, body = std::move(body)]() mutable {
    try {
      Result<json> result = body();
      if (result) reply.resolve(std::move(result).value());
      else reply.reject(result.error());
    } catch (const std::exception& e) {
      reply.reject(e.what());
    }
  });
}

}  // namespace velmora::shell
