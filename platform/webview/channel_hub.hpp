#pragma once
// Native-to-page channels. A channel belongs to the page generation (one document load
// of the view) that created it; once the view commits another load or goes away, every
// send on it reports false. Values are numbered per channel and handed to the main
// thread in order; the page side puts them back in order by number as well.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/webview/call.hpp"

namespace velmora::shell {

class ChannelHub {
 public:
  // Hands work to the main thread in order (MainQueue::post).
  using Post = std::function<void(std::function<void()>)>;
  // Main thread: runs a script in the view's page.
  using Evaluate = std::function<void(const std::string& script)>;

  ChannelHub(Post post, Evaluate evaluate);
  ~ChannelHub();
  ChannelHub(const ChannelHub&) = delete;
  ChannelHub& operator=(const ChannelHub&) = delete;

  std::uint64_t generation() const;
  // Main thread: the view committed a new document (or is gone); earlier channels die.
  void next_generation();
  // The view is gone for good: every channel, now and later, fails.
  void close();

  // The channel `id` of the page in `generation` (the generation a call came from).
  Channel open(std::uint64_t generation, std::uint32_t id);

  // The page-side call that delivers one value.
  static std::string delivery_script(std::uint32_t id, std::uint64_t seq, const json& value);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace velmora::shell
