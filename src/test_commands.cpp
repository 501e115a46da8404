/*
 * Puts a set of test commands in front of another command handler and passes every unmatched name
 * to it. Some commands answer before returning, while others leave the answer to the worker pool.
 * The only state kept between calls is the channel that test_hold stores and test_send_held uses.
 */
#include "src/test_commands.hpp"

#include <mutex>
#include <optional>

#include "platform/webview/args.hpp"
#include "platform/webview/async_command.hpp"

#include <asio/post.hpp>

namespace velmora {

using shell::args::required;

namespace {

// Shared by all copies of the handler. The mutex is needed because the channel is stored during a
// call but used from a worker; it is empty until the first test_hold, and a later one replaces it.
struct Held {
  std::mutex m;
  std::optional<shell::Channel> channel;
};

}  // namespace

shell::CommandHandler with_test_commands(shell::CommandHandler inner, std::shared_ptr<const shell::Application*> app) {
  auto held = std::make_shared<Held>();
  return [inner = std::move(inner), app, held](shell::AppHandle& handle, shell::Call& call) -> bool {
    if (call.name == "test_startup") {
      shell::json setups = shell::json::array();
      // The shared cell must already point to the built application, since it is dereferenced
      // without a check.
      for (const auto& r : (*app)->setup_records())
        setups.push_back({{"name", r.name}, {"windowExisted", r.window_existed}});
      call.reply.resolve({{"registrations", (*app)->registrations()}, {"setups", setups}});
      return true;
    }
    if (call.name == "test_stream") {
      auto first = required<shell::Channel>(call, "first");
      auto second = required<shell::Channel>(call, "second");
      auto count = required<std::uint64_t>(call, "count");
      // The comma expression returns true after rejecting, because a call with bad arguments still
      // counts as handled. With several bad arguments, only the first in this order is reported.
      if (!first) return call.reply.reject(first.error()), true;
      if (!second) return call.reply.reject(second.error()), true;
      if (!count) return call.reply.reject(count.error()), true;
      shell::answer_on_workers(handle, call, [a = *first, b = *second, n = *count]() -> Result<shell::json> {
        bool ok_a = true, ok_b = true;
        for (std::uint64_t i = 0; i < n; ++i) {
          // send comes before && so that one failure does not stop later sends. A count of 2 sends
          // 0 and 1 to the first channel, {"n":0} and {"n":1} to the second; a count of 0 sends
          // nothing and reports true for both.
          ok_a = a.send(i) && ok_a;
          ok_b = b.send({{"n", i}}) && ok_b;
        }
        return shell::json{{"first", ok_a}, {"second", ok_b}};
      });
      return true;
    }
    if (call.name == "test_hold") {
      auto channel = required<shell::Channel>(call, "channel");
      if (!channel) return call.reply.reject(channel.error()), true;
      std::lock_guard lock(held->m);
      held->channel = *channel;
      call.reply.resolve();
      return true;
    }
    if (call.name == "test_send_held") {
      shell::answer_on_workers(handle, call,
                               [held, value = call.args.value("value", shell::json())]() -> Result<shell::json> {
                                 std::lock_guard lock(held->m);
                                 // Answers false when no channel is held. The lock stays taken
                                 // during the send, so a concurrent test_hold waits for it.
                                 return shell::json(held->channel && held->channel->send(value));
                               });
      return true;
    }
    // Answers with its `value`, at once or, with `later`, from the worker pool.
    if (call.name == "test_echo") {
      shell::json value = call.args.value("value", shell::json());
      if (!call.args.value("later", false)) return call.reply.resolve(std::move(value)), true;
      shell::answer_on_workers(handle, call, [value = std::move(value)]() -> Result<shell::json> { return value; });
      return true;
    }
    // Takes the call and lets it go unanswered, as a task that ends by an exception would.
    if (call.name == "test_drop_reply") {
      asio::post(handle.workers(), [reply = call.reply] { (void)reply; });
      return true;
    }
    return inner(handle, call);
  };
}

}  // namespace velmora
