#pragma once
// Shell events: pages listen through a channel, the native side and pages emit. A
// listener whose page has gone (its channel send fails) is dropped at the next emit.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/webview/call.hpp"

namespace velmora::shell {

class EventBus {
 public:
  // Returns the event id the page later passes to unlisten.
  std::uint32_t listen(std::string event, std::string window, Channel handler);
  void unlisten(std::string_view event, std::uint32_t id);
  // Sends {event, id, payload} to each listener of `event`; only to listeners in
  // `window` when one is given. Returns how many listeners received it.
  std::size_t emit(std::string_view event, const json& payload, std::optional<std::string_view> window = std::nullopt);
  std::size_t listener_count() const;

 private:
  struct Listener {
    std::uint32_t id;
    std::string event;
    std::string window;
    Channel channel;
  };
  mutable std::mutex m_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace velmora::shell
