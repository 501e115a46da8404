/*
 * Connects page commands to the one Handler and turns each result into a JSON reply or an error
 * text. A call is decoded in the plug-in, moved into a coroutine on the worker pool and dispatched
 * by command type to a body, which fetches the Handler from the slot and awaits one of its
 * operations. Streams such as scan results, state changes and notifications run on after the
 * reply, each in its own task that drains a queue into a page channel. init_bluetooth has to
 * succeed first, because until then the slot is empty and the bodies that need the Handler answer
 * with an error.
 */
#include "plugins/gattway/lib.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>

#include "platform/bluetooth/bluez/manager.hpp"
#include "platform/core/log.hpp"
#include "plugins/gattway/commands.hpp"

namespace velmora::gattway {

using asio::awaitable;

// --- the slot ------------------------------------------------------------------

HandlerSlot::HandlerSlot(std::shared_ptr<ble::Manager> manager, Timing timing)
    : manager_(std::move(manager)), timing_(timing) {}

// Hands out a copy of the shared pointer, so the mutex is held for the copy alone and the caller
// can keep using the Handler across suspensions without it.
GResult<std::shared_ptr<Handler>> HandlerSlot::get() const {
  std::lock_guard lock(m_);
  if (!handler_) return err(Error::handler_not_initialized());
  return handler_;
}

// Takes the first adapter the manager lists. A failed listing and an empty list give different
// errors, and both leave the slot untouched, so a later initialisation can try again.
awaitable<GResult<std::shared_ptr<ble::Adapter>>> HandlerSlot::get_central() {
  auto adapters = co_await manager_->adapters();
  if (!adapters) co_return err(Error(adapters.error()));
  if (adapters.value().empty()) co_return err(Error::no_adapters());
  co_return adapters.value().front();
}

// Safe to repeat: once a Handler is stored, further calls succeed without doing anything.
awaitable<GResult<void>> HandlerSlot::init_on_demand(asio::any_io_executor workers, asio::any_io_executor blocking) {
  if (initialized_.load()) co_return GResult<void>{};
  auto adapter = co_await get_central();
  if (!adapter) co_return err(adapter.error());
  auto handler = std::make_shared<Handler>(std::move(adapter).value(), workers, blocking, timing_);
  {
    // The mutex is taken after the last co_await, since a std::mutex must not be held while a
    // coroutine is suspended. Two calls can therefore both get this far with a Handler of their
    // own. The second finds handler_ set and drops its own, so one event task is started, for the
    // Handler that was stored.
    std::lock_guard lock(m_);
    if (handler_) co_return GResult<void>{};  // an overlapping call stored its Handler first
    handler_ = handler;
    initialized_ = true;
    auto body = [handler] { return handler->handle_events(); };
    event_task_ = runtime::Task::spawn(workers, std::move(body));
  }
  co_return GResult<void>{};
}

// The static local is built on first use and shared by init() and the default argument of
// init_bluetooth, which is how the plug-in sees the Handler the native command created.
HandlerSlot& process_slot() {
  static HandlerSlot slot(std::make_shared<ble::bluez::Manager>());
  return slot;
}

// --- command bodies --------------------------------------------------------------

namespace {

using Answer = Result<json, std::string>;
const char* kChannelGone = "the page's channel is closed";

Answer failed(const Error& e) { return fail(e.display()); }

// One body overload per command type, picked by std::visit. The non-static bodies are coroutines
// that reach slot_ through this, so the object has to outlive the command it runs.
class Bodies {
 public:
  explicit Bodies(HandlerSlot& slot) : slot_(slot) {}

  // The command lives in this coroutine's frame, and the chosen body receives its alternative by
  // move as a parameter of its own.
  awaitable<Answer> run(cmd::Command command) {
    auto op = std::visit([this](auto& c) { return body(std::move(c)); }, command);
    auto answer = co_await std::move(op);
    co_return answer;
  }

 private:
  awaitable<Answer> body(cmd::Scan c) {
    log::info("Scanning for BLE devices");
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    // Room for one list: a page channel that lags behind leaves at most one list waiting in the
    // queue.
    auto ends = runtime::Queue<std::vector<BleDevice>>::bounded(1);
    auto tx = std::move(ends.sender);
    auto rx = std::move(ends.receiver);
    // The lambda is no coroutine itself. It passes its captures as arguments to one, which keeps
    // them in its own frame, so nothing refers back to the closure after the call. The other
    // forwarders here follow the same pattern.
    auto forward = [rx = std::move(rx), channel = c.on_devices]() mutable -> awaitable<void> {
      return forward_devices(std::move(rx), channel);
    };
    // The reader is started before discover gets the sending end, so the first list already has a
    // consumer.
    runtime::Task::spawn(h.value()->workers(), std::move(forward));
    auto started = co_await h.value()->discover(std::move(tx), c.timeout, ScanFilter{}, c.allow_ibeacons);
    if (!started) co_return failed(started.error());
    co_return json(nullptr);
  }

  // Ends when the queue closes or the page's channel refuses a list.
  static awaitable<void> forward_devices(runtime::Queue<std::vector<BleDevice>>::Receiver rx, shell::Channel channel) {
    while (auto list = co_await rx.receive()) {
      if (!channel.send(to_json(*list))) {
        log::warn("Failed to send devices to the front-end: {}", kChannelGone);
        co_return;
      }
    }
  }

  awaitable<Answer> body(cmd::StopScan) {
    log::info("Stopping BLE scan");
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto r = co_await h.value()->stop_scan();
    if (!r) co_return failed(r.error());
    co_return json(nullptr);
  }

  awaitable<Answer> body(cmd::ScanningState c) {
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto ends = runtime::Queue<bool>::bounded(1);
    // Registered before the current value is read, so a change between the two steps is queued and
    // not lost. The page may then see the same value twice: if scanning starts in between, it gets
    // true from the read and true again from the queue.
    co_await h.value()->set_scanning_update_channel(std::move(ends.sender));
    const bool scanning = co_await h.value()->is_scanning();
    follow_state(*h.value(), std::move(ends.receiver), c.update, scanning,
                 "failed to send scanning state to the front-end: ", nullptr);
    co_return json(nullptr);
  }

  // A state channel: the value now, then every change queued on `rx`, forwarded on the
  // worker pool until the page's channel or the queue closes (logging `closed` then).
  static void follow_state(Handler& h, runtime::Queue<bool>::Receiver rx, shell::Channel channel, bool now,
                           const char* failure, const char* closed) {
    // Sent before the forwarding task exists, so the current value reaches the channel ahead of
    // any queued change.
    if (!channel.send(now)) log::warn("{}{}", failure, kChannelGone);
    auto forward = [rx = std::move(rx), channel, failure, closed]() mutable -> awaitable<void> {
      return forward_bools(std::move(rx), channel, failure, closed);
    };
    runtime::Task::spawn(h.workers(), std::move(forward));
  }

  static awaitable<void> forward_bools(runtime::Queue<bool>::Receiver rx, shell::Channel channel, const char* failure,
                                       const char* closed) {
    for (;;) {
      auto v = co_await rx.receive();
      if (!v) {
        // A null text means that the end of the queue is expected and passes silently, as for the
        // scanning state.
        if (closed) log::warn("{}", closed);
        co_return;
      }
      if (!channel.send(*v)) {
        log::warn("{}{}", failure, kChannelGone);
        co_return;
      }
    }
  }

  awaitable<Answer> body(cmd::Connect c) {
    log::info("Connecting to BLE device: \"{}\"", c.address);
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    OnDisconnectHandler hook;
    // Only the sync function is set, so this is the one that gets used. It owns a copy of the
    // channel, because it can run long after this command has been answered.
    hook.sync = [channel = c.on_disconnect] {
      if (!channel.send(nullptr)) log::warn("Failed to send disconnect event to the front-end: {}", kChannelGone);
    };
    auto r = co_await h.value()->connect(c.address, std::move(hook), c.allow_ibeacons);
    if (!r) co_return failed(r.error());
    co_return json(nullptr);
  }

  awaitable<Answer> body(cmd::Disconnect) {
    log::info("Disconnecting from BLE device");
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto r = co_await h.value()->disconnect();
    if (!r) co_return failed(r.error());
    co_return json(nullptr);
  }

  awaitable<Answer> body(cmd::ConnectionState c) {
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto ends = runtime::Queue<bool>::bounded(1);
    co_await h.value()->add_connection_update_channel(std::move(ends.sender));
    follow_state(*h.value(), std::move(ends.receiver), c.update, h.value()->is_connected(),
                 "Failed to send connection state to the front-end: ", "Connection state channel closed");
    co_return json(nullptr);
  }

  awaitable<Answer> write(Uuid characteristic, std::optional<Uuid> service, Bytes data, WriteType type) {
    // The bytes are health data: only their number is logged at this level.
    log::info("Sending data: {} bytes", data.size());
    // This level prints the content itself. Both log calls come before the bytes are moved into
    // send_data, which leaves data unusable.
    log::debug("Sending data: {}", render_bytes(data));
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto r = co_await h.value()->send_data(characteristic, service, std::move(data), type);
    if (!r) co_return failed(r.error());
    co_return json(nullptr);
  }
  awaitable<Answer> body(cmd::Send c) { return write(c.characteristic, c.service, std::move(c.data), c.write_type); }
  // The string's bytes go out unchanged, with no terminator or length added: "hi" is sent as 104,
  // 105.
  awaitable<Answer> body(cmd::SendString c) {
    return write(c.characteristic, c.service, Bytes(c.data.begin(), c.data.end()), c.write_type);
  }

  awaitable<GResult<Bytes>> read(Uuid characteristic, std::optional<Uuid> service) {
    auto h = slot_.get();
    if (!h) co_return err(h.error());
    auto value = co_await h.value()->recv_data(characteristic, service);
    co_return value;
  }
  awaitable<Answer> body(cmd::Recv c) {
    auto r = co_await read(c.characteristic, c.service);
    if (!r) co_return failed(r.error());
    co_return json(r.value());
  }
  awaitable<Answer> body(cmd::RecvString c) {
    auto r = co_await read(c.characteristic, c.service);
    if (!r) co_return failed(r.error());
    std::string text(r.value().begin(), r.value().end());
    if (!valid_utf8(text)) co_return fail("failed to convert data to string");
    co_return json(text);
  }

  // Both subscribe commands end up here; text decides whether notifications are passed on as
  // strings or as bytes. The reply is sent once the subscription stands, without waiting for a
  // first notification.
  awaitable<Answer> subscribe(Uuid characteristic, std::optional<Uuid> service, shell::Channel channel, bool text) {
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto rx = co_await h.value()->subscribe_channel(characteristic, service);
    if (!rx) co_return failed(rx.error());
    auto forward = [rx = std::move(rx).value(), channel, text]() mutable -> awaitable<void> {
      return forward_notifications(std::move(rx), channel, text);
    };
    runtime::Task::spawn(h.value()->workers(), std::move(forward));
    co_return json(nullptr);
  }
  awaitable<Answer> body(cmd::Subscribe c) { return subscribe(c.characteristic, c.service, c.on_data, false); }
  awaitable<Answer> body(cmd::SubscribeString c) { return subscribe(c.characteristic, c.service, c.on_data, true); }

  static awaitable<void> forward_notifications(BytesReceiver rx, shell::Channel channel, bool text) {
    while (auto bytes = co_await rx.receive()) {
      json message;
      if (text) {
        // The check avoids building the rendered text for every notification when trace logging is
        // off.
        if (spdlog::should_log(spdlog::level::trace)) log::trace("subscribe_string: {}", render_bytes(*bytes));
        std::string s(bytes->begin(), bytes->end());
        // One bad notification is skipped and the stream goes on, whereas recv_string fails its
        // whole command for the same input.
        if (!valid_utf8(s)) {
          log::warn("Dropping non-UTF-8 notification: {}", "invalid utf-8 sequence");
          continue;
        }
        message = std::move(s);
      } else {
        message = *bytes;
      }
      if (!channel.send(std::move(message))) {
        log::warn("Failed to send notification to the front-end: {}", kChannelGone);
        // With the page gone nobody reads this queue any more, so its receiving end is closed
        // explicitly.
        rx.close();
        co_return;
      }
    }
  }

  awaitable<Answer> body(cmd::Unsubscribe c) {
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto r = co_await h.value()->unsubscribe(c.characteristic);
    if (!r) co_return failed(r.error());
    co_return json(nullptr);
  }

  // The plug-in answers this command before any body runs, but std::visit needs an overload for
  // every alternative of the variant.
  awaitable<Answer> body(cmd::CheckPermissions) { co_return json(true); }

  awaitable<Answer> body(cmd::ListServices c) {
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto r = co_await h.value()->discover_services(c.address);
    if (!r) co_return failed(r.error());
    co_return to_json(r.value());
  }

  awaitable<Answer> body(cmd::GetAdapterState) {
    auto h = slot_.get();
    if (!h) co_return failed(h.error());
    auto s = co_await h.value()->get_adapter_state();
    co_return to_json(s);
  }

  // Strict check, decoding each sequence to its code point. For C3 A9, n is 1 and cp starts as 3;
  // the second byte gives (3 << 6) | 0x29 = 0xE9, which is accepted, and i moves on by 2.
  static bool valid_utf8(const std::string& s) {
    std::size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    while (i < s.size()) {
      unsigned char c = p[i];
      std::size_t n;
      std::uint32_t cp;
      if (c < 0x80) {
        ++i;
        continue;
      }
      if ((c & 0xE0) == 0xC0) {
        n = 1;
        cp = c & 0x1F;
      } else if ((c & 0xF0) == 0xE0) {
        n = 2;
        cp = c & 0x0F;
      } else if ((c & 0xF8) == 0xF0) {
        n = 3;
        cp = c & 0x07;
      } else return false;
      // The last continuation byte sits at i + n and must exist: a lone C3 at the end gives 0 + 1
      // >= 1 and is rejected before p is read past the text.
      if (i + n >= s.size()) return false;
      for (std::size_t k = 1; k <= n; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (p[i + k] & 0x3F);
      }
      // Refuses code points written longer than needed (C0 80 decodes to 0), values above
      // 0x10FFFF, and surrogates such as ED A0 80, which decodes to 0xD800.
      if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
          (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
      i += n + 1;
    }
    return true;
  }

  HandlerSlot& slot_;
};

class GattwayPlugin final : public shell::Plugin {
 public:
  explicit GattwayPlugin(HandlerSlot& slot) : slot_(slot) {}
  std::string name() const override { return "gattway"; }
  Status setup(shell::AppHandle&) override { return {}; }

  // False means the call is not one of this plug-in's commands. True means it has been answered or
  // will be, which includes arguments that failed to decode.
  bool handle(shell::AppHandle& app, shell::Call& call) override {
    auto decoded = cmd::decode(call);
    if (!decoded) return false;
    if (!*decoded) {
      call.reply.reject(decoded->error());
      return true;
    }
    if (std::holds_alternative<cmd::CheckPermissions>(decoded->value())) {
      call.reply.resolve(true);
      return true;
    }
    auto bodies = std::make_shared<Bodies>(slot_);
    // handle returns before the command finishes, so the coroutine carries its own command and
    // reply, and the shared pointer keeps the bodies alive until the answer is given.
    auto run = [bodies, command = std::move(decoded->value()), reply = call.reply]() mutable -> awaitable<void> {
      return answer(bodies, std::move(command), reply);
    };
    // Each command gets a fresh strand: its own steps do not run in parallel, but separate
    // commands can overlap.
    asio::co_spawn(asio::make_strand(app.workers()), std::move(run), asio::detached);
    return true;
  }

 private:
  static awaitable<void> answer(std::shared_ptr<Bodies> bodies, cmd::Command command, shell::Reply reply) {
    auto r = co_await bodies->run(std::move(command));
    if (r) reply.resolve(std::move(r).value());
    else reply.reject(r.error());
  }
  HandlerSlot& slot_;
};

}  // namespace

std::unique_ptr<shell::Plugin> make_plugin(HandlerSlot& slot) { return std::make_unique<GattwayPlugin>(slot); }
std::unique_ptr<shell::Plugin> init() { return make_plugin(process_slot()); }

namespace {
awaitable<void> run_init(HandlerSlot& slot, asio::any_io_executor workers, asio::any_io_executor blocking,
                         shell::Reply reply) {
  auto r = co_await slot.init_on_demand(workers, blocking);
  if (r) reply.resolve(nullptr);
  else reply.reject(r.error().display());
}
}  // namespace

// Returns at once and replies later. The slot is captured by reference, so it must outlive the
// started coroutine.
void init_bluetooth(shell::AppHandle& app, const shell::Reply& reply, HandlerSlot& slot) {
  auto run = [&slot, workers = app.workers(), blocking = app.blocking(), reply]() -> awaitable<void> {
    return run_init(slot, workers, blocking, reply);
  };
  asio::co_spawn(asio::make_strand(app.workers()), std::move(run), asio::detached);
}

}  // namespace velmora::gattway
