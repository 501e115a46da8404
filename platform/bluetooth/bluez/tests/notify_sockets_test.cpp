// The BlueZ backend's notification sockets against the BlueZ stand-in on a private bus:
// the bus thread alone reads and closes them, whatever happens to the link or to the
// peripheral that asked for them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include <asio/thread_pool.hpp>

#include "platform/bluetooth/bluez/manager.hpp"
#include "platform/runtime/block_on.hpp"
#include "platform/runtime/timer.hpp"
#include "standins/bluez/mock_bluez.hpp"

using namespace std::chrono_literals;
using namespace velmora;

namespace {

const std::string kSensor = "C0:11:22:33:44:55";
const ble::Uuid kEcgService = *ble::Uuid::parse("0000ec00-0000-1000-8000-00805f9b34fb");
const ble::Uuid kEcg = *ble::Uuid::parse("0000ec09-0000-1000-8000-00805f9b34fb");

// block_on needs a default-constructible result; the backend's results are not.
template <class T>
asio::awaitable<std::optional<T>> optional_of(asio::awaitable<T> op) {
  co_return co_await std::move(op);
}

// The sockets this process holds open: descriptor -> "socket:[inode]".
std::map<int, std::string> open_sockets() {
  std::map<int, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind("socket:", 0) == 0) out[std::stoi(e.path().filename().string())] = target;
  }
  return out;
}

// The one descriptor of the one socket opened since `before`; -1 if there is none or
// more. (The bus message that brought it holds a copy for a moment.)
int new_socket(const std::map<int, std::string>& before) {
  const auto end = std::chrono::steady_clock::now() + 2s;
  for (;;) {
    std::set<std::string> known;
    for (const auto& [_, s] : before) known.insert(s);
    std::map<std::string, std::vector<int>> added;
    for (const auto& [fd, s] : open_sockets())
      if (!known.count(s)) added[s].push_back(fd);
    if (added.size() == 1 && added.begin()->second.size() == 1) return added.begin()->second[0];
    if (added.size() > 1 || std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(10ms);
  }
}

class NotificationSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    mock = std::make_unique<standin::MockBluez>(R"({"sensors": [{"address": ")" + kSensor +
                                                R"(", "name": "Velmora ECG", "acquire": true}]})");
    (void)mock->packets_sent(kSensor);  // opens the control connection before any socket is counted
    manager = std::make_shared<ble::bluez::Manager>();
    auto adapters = run(manager->adapters());
    ASSERT_TRUE(adapters && !adapters.value().empty());
    adapter = adapters.value()[0];
  }

  template <class T>
  T run(asio::awaitable<T> op) {
    return *runtime::block_on(pool.get_executor(), optional_of(std::move(op)), 20s);
  }

  std::shared_ptr<ble::Peripheral> sensor() {
    auto list = run(adapter->peripherals());
    if (list)
      for (auto& p : list.value())
        if (p->address() == kSensor) return p;
    return nullptr;
  }

  // Connects and answers the ECG characteristic once BlueZ has resolved the services.
  std::optional<ble::Characteristic> connect(ble::Peripheral& p) {
    if (!run(p.connect()) || !run(p.discover_services())) return std::nullopt;
    for (const auto& s : p.services())
      for (const auto& c : s.characteristics)
        if (c.uuid == kEcg && c.service_uuid == kEcgService) return c;
    return std::nullopt;
  }

  // Up to `count` notifications, fewer when the stream ends or `limit` passes.
  std::size_t receive(ble::NotificationStream& stream, std::size_t count, std::chrono::milliseconds limit = 5s) {
    std::size_t got = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (got < count) {
      const auto left = end - std::chrono::steady_clock::now();
      if (left <= 0s) break;
      auto n = run(runtime::with_limit(stream.receive(), left));
      if (!n || !*n) break;
      ++got;
    }
    return got;
  }
  // Subscribes on a new stream, expects `count` notifications, unsubscribes.
  void expect_stream(ble::Peripheral& p, const ble::Characteristic& c, std::size_t count = 50) {
    auto stream = run(p.notifications());
    ASSERT_TRUE(stream);
    ASSERT_TRUE(run(p.subscribe(c)));
    EXPECT_EQ(receive(stream.value(), count), count);
    EXPECT_TRUE(run(p.unsubscribe(c)));
  }
  // True once the stream has ended (everything queued before is skipped).
  bool ends(ble::NotificationStream& stream) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      auto n = run(runtime::with_limit(stream.receive(), 1s));
      if (n && !*n) return true;
    }
    return false;
  }

  std::unique_ptr<standin::MockBluez> mock;
  asio::thread_pool pool{2};
  std::shared_ptr<ble::bluez::Manager> manager;
  std::shared_ptr<ble::Adapter> adapter;
};

// The link drops around the moment BlueZ hands over the socket: nothing of that socket
// stays registered, so after a new connection a subscribe acquires a new one and
// streams. After the reply is the order BlueZ itself sends; before it, the reply
// brings a socket already hung up.
class LinkDropOnAcquire : public NotificationSockets, public ::testing::WithParamInterface<const char*> {};

TEST_P(LinkDropOnAcquire, LeavesNoSocketBehind) {
  auto p = sensor();
  ASSERT_TRUE(p);
  auto ecg = connect(*p);
  ASSERT_TRUE(ecg);
  auto first = run(p->notifications());
  ASSERT_TRUE(first);
  mock->drop_link_on_acquire(kSensor, GetParam());
  (void)run(p->subscribe(*ecg));  // the reply itself succeeds; what it leaves behind matters
  EXPECT_TRUE(ends(first.value())) << "the dropped link's stream must end";
  auto connected = run(p->is_connected());
  ASSERT_TRUE(connected);
  EXPECT_FALSE(connected.value());

  ecg = connect(*p);
  ASSERT_TRUE(ecg);
  expect_stream(*p, *ecg);
}

INSTANTIATE_TEST_SUITE_P(NotificationSockets, LinkDropOnAcquire, ::testing::Values("after-reply", "before-reply"),
                         [](const auto& info) {
                           return std::string(info.param) == "after-reply" ? "AfterTheReply" : "BeforeTheReply";
                         });

// The peripheral goes while its socket streams: the socket is closed (on the bus
// thread, after it left the poll set), and a socket that gets its number next is not
// read by anyone but its owner. The device then streams again to a new peripheral.
TEST_F(NotificationSockets, APeripheralThatGoesWhileStreamingTakesItsSocketWithIt) {
  auto p = sensor();
  ASSERT_TRUE(p);
  auto ecg = connect(*p);
  ASSERT_TRUE(ecg);
  auto stream = run(p->notifications());
  ASSERT_TRUE(stream);
  const auto before = open_sockets();
  ASSERT_TRUE(run(p->subscribe(*ecg)));
  const int old_fd = new_socket(before);
  ASSERT_GE(old_fd, 0) << "one notification socket";
  ASSERT_EQ(receive(stream.value(), 20), 20u);

  p.reset();  // the last holder
  ASSERT_TRUE(ends(stream.value())) << "the stream ends once the socket is closed";
  EXPECT_EQ(fcntl(old_fd, F_GETFD), -1);

  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  const std::uint8_t packet[] = {0xA3, 6, 1, 2, 3, 0xAF};
  for (int fd : pair) ASSERT_EQ(send(fd, packet, sizeof packet, 0), static_cast<ssize_t>(sizeof packet));
  std::this_thread::sleep_for(100ms);
  for (int fd : pair) {
    std::uint8_t got[16];
    EXPECT_EQ(recv(fd, got, sizeof got, MSG_DONTWAIT), static_cast<ssize_t>(sizeof packet))
        << "fd " << fd << " was read";
    close(fd);
  }

  auto next = sensor();
  ASSERT_TRUE(next);
  expect_stream(*next, *ecg);
}

}  // namespace
