/*
 * Lets tests run plug-in commands without a window and observe the results from the test thread. A
 * test takes a channel from Page and puts its ref() into the arguments; make_call hands over the
 * page's factory, which turns the id back into that recording channel. Values and answers may
 * arrive on pool threads, so each box keeps its data under a mutex and wakes waiting tests. The
 * callbacks share ownership of that data, so a late one can still write after the test's box is
 * gone.
 */
#pragma once
// Test doubles of the shell: an AppHandle with real thread pools, page channels that
// record what they receive, and a call builder.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <asio/thread_pool.hpp>

#include "platform/webview/plugin.hpp"

namespace velmora::gattway::testing {

using shell::json;
using namespace std::chrono_literals;

class FakeApp final : public shell::AppHandle {
 public:
  // Both pools are stopped before either is joined, which drops queued work and waits only for
  // handlers already running.
  ~FakeApp() override {
    stop();
    workers_.join();
    blocking_.join();
  }
  const ApplicationContext& context() const override { throw std::logic_error("no context in tests"); }
  json plugin_config(const std::string&) const override { return nullptr; }
  asio::any_io_executor workers() override { return workers_.get_executor(); }
  asio::any_io_executor blocking() override { return blocking_.get_executor(); }
  // Runs at once on the calling thread, so nothing is queued and no main loop is needed.
  void run_on_main(std::function<void()> fn) override { fn(); }
  void emit(const std::string&, json) override {}
  const std::vector<std::string>& launch_args() const override { return args_; }
  void add_second_instance_listener(SecondInstanceListener) override {}
  GtkWindow* native_window(const std::string&) override { return nullptr; }
  WebKitWebView* native_view(const std::string&) override { return nullptr; }
  void exit(int) override {}
  // Does not wait for running handlers; the destructor does. Calling it twice is harmless.
  void stop() {
    workers_.stop();
    blocking_.stop();
  }

 private:
  asio::thread_pool workers_{4};
  asio::thread_pool blocking_{2};
  std::vector<std::string> args_;
};

// What the page side of one channel has received.
class PageChannel {
 public:
  explicit PageChannel(std::uint32_t id) : id_(id), state_(std::make_shared<State>()) {}

  shell::Channel channel() const {
    auto s = state_;
    return shell::Channel(id_, [s](json v) {
      std::lock_guard lock(s->m);
      // False tells the sender that the page side is gone; the value is not recorded.
      if (s->closed) return false;
      s->values.push_back(std::move(v));
      s->cv.notify_all();
      return true;
    });
  }
  void close() {
    std::lock_guard lock(state_->m);
    state_->closed = true;
  }
  std::vector<json> values() const {
    std::lock_guard lock(state_->m);
    // A copy, so the caller can read it while more values arrive.
    return state_->values;
  }
  std::size_t size() const { return values().size(); }
  // Waits until `pred(values)` holds; false after the deadline.
  bool wait_for(std::function<bool(const std::vector<json>&)> pred, std::chrono::milliseconds deadline = 10s) const {
    std::unique_lock lock(state_->m);
    // `pred` runs with the mutex held, so it must use its argument and not call values() or size()
    // on this channel.
    return state_->cv.wait_for(lock, deadline, [&] { return pred(state_->values); });
  }
  bool wait_count(std::size_t n, std::chrono::milliseconds deadline = 10s) const {
    return wait_for([n](const auto& v) { return v.size() >= n; }, deadline);
  }
  std::string ref() const { return "__CHANNEL__:" + std::to_string(id_); }
  std::uint32_t id() const { return id_; }

 private:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    std::vector<json> values;
    bool closed = false;
  };
  std::uint32_t id_;
  std::shared_ptr<State> state_;
};

// The page: channels by id, and calls answered through a future-like box.
class Page {
 public:
  PageChannel& channel() {
    std::lock_guard lock(m_);
    auto id = next_++;
    // References into a std::map stay valid as more channels are added, so tests can hold several.
    return channels_.emplace(id, PageChannel(id)).first->second;
  }
  shell::ChannelFactory factory() {
    return [this](std::uint32_t id) {
      std::lock_guard lock(m_);
      auto it = channels_.find(id);
      // An id the page never created gets a channel that refuses every value.
      if (it == channels_.end()) return shell::Channel(id, [](json) { return false; });
      return it->second.channel();
    };
  }

 private:
  std::mutex m_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, PageChannel> channels_;
};

struct Answer {
  bool ok = false;
  json value;
  std::string error;
};

class PendingAnswer {
 public:
  PendingAnswer() : state_(std::make_shared<State>()) {}
  shell::Reply reply() const {
    auto s = state_;
    return shell::Reply([s](shell::Outcome o) {
      std::lock_guard lock(s->m);
      s->answer = Answer{o.ok, o.value, o.error};
      s->cv.notify_all();
    });
  }
  std::optional<Answer> wait(std::chrono::milliseconds deadline = 20s) const {
    std::unique_lock lock(state_->m);
    // The result is ignored on purpose: after a timeout the returned optional is simply empty.
    state_->cv.wait_for(lock, deadline, [&] { return state_->answer.has_value(); });
    return state_->answer;
  }
  bool answered() const {
    std::lock_guard lock(state_->m);
    return state_->answer.has_value();
  }

 private:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    std::optional<Answer> answer;
  };
  std::shared_ptr<State> state_;
};

// A null `page` leaves the channel factory empty, so pass one when the arguments hold channel
// references.
inline shell::Call make_call(const std::string& name, json args, Page* page, shell::Reply reply) {
  shell::Call call{"plugin:gattway|" + name,
                   "gattway",
                   name,
                   std::move(args),
                   false,
                   "main",
                   std::move(reply),
                   page ? page->factory() : shell::ChannelFactory{}};
  return call;
}

}  // namespace velmora::gattway::testing
