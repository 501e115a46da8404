#pragma once
// The AcquireNotify sockets, read by the bus thread: its poll waits on them beside the
// bus connection, as BlueZ's own tools do. Only the bus thread uses this table, and a
// socket is closed only there, after it has left the poll set: a number being polled
// is never one the kernel has already handed to another socket.

#include <poll.h>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/bluetooth/central.hpp"

namespace velmora::ble::bluez {

// One peripheral's notification streams: what its notifications() handed out. Shared
// with the sockets that feed it, so a socket never reaches into its peripheral.
class NotificationStreams {
 public:
  NotificationStream open();
  void push(const Notification& n);
  void close_all();

 private:
  std::mutex m_;
  std::vector<runtime::Queue<Notification>::Sender> senders_;
};

class NotifySockets {
 public:
  NotifySockets() = default;
  NotifySockets(const NotifySockets&) = delete;
  NotifySockets& operator=(const NotifySockets&) = delete;
  ~NotifySockets() { clear(); }

  // Reads `fd` (owned from now on) for the characteristic at `path`, each packet one
  // notification of `c` into `streams`; a socket read for `path` before is closed.
  void watch(const std::string& path, int fd, const Characteristic& c, std::shared_ptr<NotificationStreams> streams);
  bool watching(const std::string& path) const;
  // Closes the socket of `path`; false when none was read.
  bool unwatch(const std::string& path);
  // Closes the sockets of the characteristics below `device_path` (its link is down).
  void unwatch_under(const std::string& device_path);
  // Closes the sockets feeding `streams` (their peripheral is gone).
  void unwatch_feeding(const NotificationStreams* streams);
  void clear();

  // The poll entries of the sockets, in table order, appended to `fds`.
  void add_to(std::vector<pollfd>& fds) const;
  // Reads what `fds` (the entries add_to appended, with their revents) report ready;
  // a socket that hung up is closed. The table must not have changed since add_to.
  void dispatch(std::span<const pollfd> fds);

 private:
  struct Entry {
    std::string path;
    int fd = -1;
    Uuid uuid;
    Uuid service_uuid;
    std::shared_ptr<NotificationStreams> streams;
  };
  enum class Drained { Empty, More, Ended };  // Ended: hung up or failed
  static Drained drain(Entry& e);
  template <class Pred>
  bool close_if(Pred pred);

  std::vector<Entry> entries_;  // a handful: one per subscribed characteristic
};

}  // namespace velmora::ble::bluez
