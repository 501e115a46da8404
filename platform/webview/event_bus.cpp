/*
 * Keeps one mutex-guarded list of listeners that join with a fresh id and leave by id and event.
 * An emit copies the matching listeners under the lock, sends without it, then locks again to drop
 * those whose send failed.
 */
#include "platform/webview/event_bus.hpp"

#include <algorithm>

namespace velmora::shell {

std::uint32_t EventBus::listen(std::string event, std::string window, Channel handler) {
  std::lock_guard lock(m_);
  std::uint32_t id = next_id_++;
  listeners_.push_back(Listener{id, std::move(event), std::move(window), std::move(handler)});
  return id;
}

void EventBus::unlisten(std::string_view event, std::uint32_t id) {
  std::lock_guard lock(m_);
  // Both must match, so an id paired with another event's name removes nothing.
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.event == event; });
}

std::size_t EventBus::emit(std::string_view event, const json& payload, std::optional<std::string_view> window) {
  std::vector<Listener> targets;
  {
    std::lock_guard lock(m_);
    for (const auto& l : listeners_)
      if (l.event == event && (!window || l.window == *window)) targets.push_back(l);
  }
  // Sent outside the lock: a send takes the channel's own lock.
  std::vector<std::uint32_t> gone;
  std::size_t delivered = 0;
  for (const auto& l : targets) {
    if (l.channel.send(json{{"event", l.event}, {"id", l.id}, {"payload", payload}})) ++delivered;
    else gone.push_back(l.id);
  }
  if (!gone.empty()) {
    std::lock_guard lock(m_);
    // Matched by id, not by position, because the list may have changed while the lock was free.
    std::erase_if(listeners_,
                  [&](const Listener& l) { return std::find(gone.begin(), gone.end(), l.id) != gone.end(); });
  }
  return delivered;
}

std::size_t EventBus::listener_count() const {
  std::lock_guard lock(m_);
  return listeners_.size();
}

}  // namespace velmora::shell
