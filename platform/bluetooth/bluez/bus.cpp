// The bus thread: its loop over the bus connection, the posted work and the
// AcquireNotify sockets, and the method calls made through it.
#include "platform/bluetooth/bluez/bus.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "platform/core/log.hpp"

namespace velmora::ble::bluez {

namespace {

// The poll deadlines of the bus library are absolute times on this same clock, which makes the
// subtraction in the loop valid. For example, 2 s and 5000 ns give 2000005.
std::uint64_t monotonic_usec() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

Bus::~Bus() {
  post(nullptr);
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
  // Closed after the join, because the loop polls and reads this descriptor until it returns.
  if (wake_ >= 0) ::close(wake_);
}

std::optional<std::string> Bus::open() {
  try {
    conn_ = sdbus::createSystemBusConnection();
  } catch (const sdbus::Error& e) {
    return text_of(e);
  }
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The handlers live in slots_, which the bus owns, so a strong pointer in them would keep the
  // bus alive for good. The bus must already be held by a shared_ptr here.
  std::weak_ptr<Bus> weak = weak_from_this();
  try {
    slots_.push_back(conn_->addMatch("type='signal',sender='org.bluez',interface='org.freedesktop.DBus.ObjectManager'",
                                     [weak](sdbus::Message& msg) {
                                       if (auto b = weak.lock()) b->on_object_manager(msg);
                                     }));
    slots_.push_back(conn_->addMatch(
        "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'",
        [weak](sdbus::Message& msg) {
          if (auto b = weak.lock()) b->on_properties_changed(msg);
        }));
  } catch (const sdbus::Error& e) {
    return text_of(e);
  }
  // The thread starts after both matches are in place, so its first pass can already deliver
  // signals.
  thread_ = std::thread([this] { loop(); });
  return std::nullopt;
}

// An empty function asks the loop to stop, any other is queued, and once the connection is lost it
// runs on the caller's thread.
void Bus::post(std::function<void()> fn) {
  {
    std::lock_guard lock(queue_m_);
    if (!fn) {
      stopping_ = true;
    } else if (!lost_) {
      queue_.push_back(std::move(fn));
      // A moved-from function is not guaranteed to be empty, so it is emptied by hand; otherwise
      // the test below could run work that was already queued.
      fn = nullptr;
    }
  }
  if (fn) {
    // Runs after the queue lock is released, so the function may itself call post.
    fn();
    return;
  }
  std::uint64_t one = 1;
  if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
}

asio::awaitable<BleResult<void>> Bus::call(std::string path, std::string iface, std::string method,
                                           std::chrono::microseconds timeout) {
  auto start = [iface, method, timeout](sdbus::IProxy& proxy, auto done) {
    return proxy.callMethodAsync(method).onInterface(iface).withTimeout(timeout).uponReplyInvoke(
        [done](const sdbus::Error* e) {
          if (e) done(bluez_error(text_of(*e)));
          else done(true);
        });
  };
  // The request needs a value to carry, so true stands for success and is dropped here.
  auto r = co_await request<bool>(std::move(path), std::move(start));
  if (!r) co_return Err<CentralError>{r.error()};
  co_return BleResult<void>{};
}

asio::awaitable<BleResult<Value>> Bus::get_property(std::string path, std::string iface, std::string name) {
  auto start = [iface, name](sdbus::IProxy& proxy, auto done) {
    return proxy.callMethodAsync("Get")
        .onInterface(kPropsIface)
        .withTimeout(kCallTimeout)
        .withArguments(iface, name)
        .uponReplyInvoke([done](const sdbus::Error* e, sdbus::Variant v) {
          if (e) done(bluez_error(text_of(*e)));
          else done(plain(v));
        });
  };
  auto r = co_await request<Value>(std::move(path), std::move(start));
  co_return r;
}

asio::awaitable<BleResult<void>> Bus::load_objects() {
  Bus* self = this;  // alive: this call's caller holds it
  auto start = [self](sdbus::IProxy& proxy, auto done) {
    return proxy.callMethodAsync("GetManagedObjects")
        .onInterface(kObjectManagerIface)
        .withTimeout(kCallTimeout)
        .uponReplyInvoke([self, done](const sdbus::Error* e, WireObjects objects) {
          if (e) return done(bluez_error(text_of(*e)));
          std::lock_guard lock(self->m);
          // Signals that arrived meanwhile are newer than the snapshot: keep them.
          for (auto& [path, ifaces] : objects) {
            auto& entry = self->objects[path];
            for (auto& [iface, props] : ifaces)
              if (!entry.count(iface)) entry[iface] = plain(props);
          }
          done(true);
        });
  };
  auto r = co_await request<bool>("/", std::move(start));
  if (!r) co_return Err<CentralError>{r.error()};
  co_return BleResult<void>{};
}

// Each turn drains the bus, waits, serves the sockets, then runs posted work. It returns on a stop
// request or when the connection fails.
void Bus::loop() {
  std::vector<pollfd> fds;
  for (;;) {
    try {
      // Messages already read into the library's buffer do not make the descriptor readable, so
      // they must be used up before poll or they could wait for unrelated traffic.
      while (conn_->processPendingRequest()) {
      }
    } catch (const sdbus::Error& e) {
      log::error("BlueZ connection lost: {}", text_of(e));
      fail_all();
      return;
    }
    auto pd = conn_->getEventLoopPollData();
    int timeout = -1;
    if (pd.timeout_usec != UINT64_MAX) {
      const auto now = monotonic_usec();
      // Rounds up to whole milliseconds, so poll does not wake just before the deadline and spin:
      // 1500 microseconds left become 2 ms. The cap of 60 s keeps the value within an int.
      timeout = pd.timeout_usec <= now
                    ? 0
                    : static_cast<int>(std::min<std::uint64_t>((pd.timeout_usec - now + 999) / 1000, 60'000));
    }
    // The bus connection, the wake-up for posted work, then every notification socket.
    fds.clear();
    fds.push_back(pollfd{pd.fd, pd.events, 0});
    fds.push_back(pollfd{wake_, POLLIN, 0});
    sockets_.add_to(fds);
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      fail_all();
      return;
    }
    // Skips the bus and wake-up entries. This comes before the posted work, so no queued function
    // has changed the set of sockets since fds was filled.
    sockets_.dispatch(std::span<const pollfd>(fds).subspan(2));
    // The counter is reset before the queue is taken. A function posted after the swap writes
    // again and wakes the next poll, so it is not left waiting.
    if (fds[1].revents & POLLIN) {
      std::uint64_t n;
      (void)!::read(wake_, &n, sizeof n);
    }
    std::deque<std::function<void()>> work;
    bool stop;
    {
      std::lock_guard lock(queue_m_);
      work.swap(queue_);
      stop = stopping_;
    }
    // Runs without the queue lock, so work may post more work. What was queued together with a
    // stop request still runs before the teardown.
    for (auto& fn : work) fn();
    if (stop) {
      sockets_.clear();
      proxies_.clear();
      slots_.clear();
      // The connection goes last, since the proxies and match slots released above were made from
      // it.
      conn_.reset();
      return;
    }
  }
}

bool Bus::lost() {
  std::lock_guard lock(queue_m_);
  return lost_;
}

// The connection is gone: the sockets close, waiting calls fail, event streams end,
// and later calls fail at once.
void Bus::fail_all() {
  // Before the loss is known: from then on posted work runs on its callers' threads.
  sockets_.clear();
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(queue_m_);
    lost_ = true;
    work.swap(queue_);
  }
  // Runs after lost_ is set, so a request still in the queue sees the loss and fails instead of
  // starting a call.
  for (auto& fn : work) fn();
  // Taken out of the member first, so a completion that touches outstanding_ cannot disturb this
  // iteration.
  auto outstanding = std::move(outstanding_);
  outstanding_.clear();
  for (auto& [_, fail] : outstanding) fail();
  std::lock_guard lock(m);
  listeners.clear();
}

// Keeps one proxy per object path. If creation throws, the empty entry stays and the next call for
// that path tries again.
sdbus::IProxy& Bus::proxy(const std::string& path) {
  auto& p = proxies_[path];
  if (!p) p = sdbus::createProxy(*conn_, kService, path);
  return *p;
}

// The caller holds m. Sending and pruning are one pass: a listener whose receiver is closed is
// removed, and any other push result keeps it.
void Bus::emit_locked(CentralEvent e) {
  std::erase_if(listeners,
                [&](auto& l) { return l.try_send(e) == runtime::Queue<CentralEvent>::Sender::Push::Closed; });
}

}  // namespace velmora::ble::bluez
