// Reading the AcquireNotify sockets on the bus thread.
#include "platform/bluetooth/bluez/notify_sockets.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/bluetooth/bluez/props.hpp"

namespace velmora::ble::bluez {

namespace {

// Packets read from one socket per turn of the loop, so one fast stream cannot keep
// the bus connection or the other sockets waiting.
constexpr int kPacketsPerTurn = 64;
// The largest ATT MTU: a notification's value is always shorter.
constexpr std::size_t kMaxPacket = 517;

}  // namespace

NotificationStream NotificationStreams::open() {
  auto ends = runtime::Queue<Notification>::unbounded();
  std::lock_guard lock(m_);
  senders_.push_back(std::move(ends.sender));
  return std::move(ends.receiver);
}

void NotificationStreams::push(const Notification& n) {
  std::lock_guard lock(m_);
  std::erase_if(senders_, [&](auto& s) { return s.try_send(n) == runtime::Queue<Notification>::Sender::Push::Closed; });
}

void NotificationStreams::close_all() {
  std::lock_guard lock(m_);
  senders_.clear();
}

void NotifySockets::watch(const std::string& path, int fd, const Characteristic& c,
                          std::shared_ptr<NotificationStreams> streams) {
  unwatch(path);
  entries_.push_back(Entry{path, fd, c.uuid, c.service_uuid, std::move(streams)});
}

bool NotifySockets::watching(const std::string& path) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
}

template <class Pred>
bool NotifySockets::close_if(Pred pred) {
  // Read-only when nothing matches: after the connection is lost, closing calls run
  // on their callers' threads against the already emptied table.
  if (std::none_of(entries_.begin(), entries_.end(), pred)) return false;
  std::erase_if(entries_, [&](Entry& e) {
    if (!pred(e)) return false;
    ::close(e.fd);
    return true;
  });
  return true;
}

bool NotifySockets::unwatch(const std::string& path) {
  return close_if([&](const Entry& e) { return e.path == path; });
}

void NotifySockets::unwatch_under(const std::string& device_path) {
  close_if([&](const Entry& e) { return under(e.path, device_path); });
}

void NotifySockets::unwatch_feeding(const NotificationStreams* streams) {
  close_if([&](const Entry& e) { return e.streams.get() == streams; });
}

void NotifySockets::clear() {
  close_if([](const Entry&) { return true; });
}

void NotifySockets::add_to(std::vector<pollfd>& fds) const {
  for (const auto& e : entries_) fds.push_back(pollfd{e.fd, POLLIN, 0});
}

void NotifySockets::dispatch(std::span<const pollfd> fds) {
  std::vector<int> ended;
  for (std::size_t i = 0; i < fds.size() && i < entries_.size(); ++i) {
    if (fds[i].revents == 0) continue;
    const Drained d = drain(entries_[i]);
    if (d == Drained::Ended || (d == Drained::Empty && (fds[i].revents & (POLLHUP | POLLERR))))
      ended.push_back(entries_[i].fd);
  }
  if (!ended.empty())
    close_if([&](const Entry& e) { return std::find(ended.begin(), ended.end(), e.fd) != ended.end(); });
}

NotifySockets::Drained NotifySockets::drain(Entry& e) {
  std::uint8_t buf[kMaxPacket];
  for (int k = 0; k < kPacketsPerTurn; ++k) {
    const ssize_t n = ::recv(e.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      e.streams->push(Notification{e.uuid, e.service_uuid, Bytes(buf, buf + n)});
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Drained::Empty : Drained::Ended;
  }
  return Drained::More;
}

}  // namespace velmora::ble::bluez
