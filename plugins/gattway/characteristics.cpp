// Reads, writes and notifications of the connected device: resolving a characteristic in
// the cache, the subscriptions' listeners and the notification task of a connection.
#include "plugins/gattway/handler.hpp"

#include "platform/core/log.hpp"
#include "platform/runtime/blocking.hpp"

namespace velmora::gattway {

using asio::awaitable;
using runtime::Task;

namespace {

// Carries page traffic for the connected device. Reads, writes and subscriptions go through
// resolve, which pairs the current device with a characteristic from the cache, and then call the
// device with neither lock held. A subscription adds a Listener to a guarded list shared with
// listen_notify, the task that connect starts once the services are cached. That task matches
// incoming notifications against the list and spawns the handlers on the worker executor, so a
// slow handler does not stop the stream from being read until its characteristic notifies again.
std::string render(const ble::Characteristic& c) {
  return "Characteristic { uuid: " + c.uuid.str() + ", service_uuid: " + c.service_uuid.str() +
         ", properties: " + std::to_string(c.properties) + ", descriptors: " + std::to_string(c.descriptors.size()) +
         " }";
}

// Runs one listener's handler with one notification's bytes.
awaitable<void> run_subscription(std::shared_ptr<SubscriptionHandler> h, Bytes bytes, asio::any_io_executor blocking) {
  // An async handler is awaited right here; a sync one goes to the blocking executor, so that it
  // cannot hold up a worker. If both are set, the async one wins.
  if (h->async) {
    co_await h->async(std::move(bytes));
    co_return;
  }
  // The lambda shares ownership of the handler, which therefore stays alive even if the listener
  // is erased while the call is waiting to run.
  auto call = [h, bytes = std::move(bytes)] { h->sync(bytes); };
  auto out = co_await runtime::run_blocking(blocking, std::move(call));
  if (!out.ok()) throw std::runtime_error("failed to run sync callback");
}

}  // namespace

// Searches in cache order and returns a copy of the first match, so when two services carry the
// same characteristic UUID, the one discovered earlier is taken. The copy stays valid after
// tear_down clears the cache. The caller holds the state lock.
GResult<ble::Characteristic> HandlerState::get_charac(const Uuid& c) const {
  log::info("getting characteristic {}", c.str());
  for (const auto& k : known_characteristics)
    if (k.uuid == c) return k;
  return err(Error::charac_not_available(c.str()));
}

// Both UUIDs must match, which picks one of several services sharing a characteristic UUID. The
// error names the characteristic alone, also when it was the service that did not match.
GResult<ble::Characteristic> HandlerState::get_charac_from_service(const Uuid& c, const Uuid& s) const {
  log::info("getting characteristic {} from service {}", c.str(), s.str());
  for (const auto& k : known_characteristics)
    if (k.uuid == c && k.service_uuid == s) return k;
  return err(Error::charac_not_available(c.str()));
}

// Reads and writes ----------------------------------------------------------------

awaitable<GResult<Handler::Target>> Handler::resolve(Uuid c, std::optional<Uuid> s) {
  std::shared_ptr<ble::Peripheral> device;
  {
    // This lock is released before the state is locked. Elsewhere the state is taken first and the
    // device second, so holding both in the opposite order here could deadlock with a connect or
    // disconnect.
    auto dev = co_await connected_device_.lock();
    if (!*dev) co_return err(Error::no_device_connected());
    device = *dev;
  }
  auto state = co_await state_.lock();
  auto found = s ? state->get_charac_from_service(c, *s) : state->get_charac(c);
  if (!found) co_return err(found.error());
  // The target owns a share of the device and a copy of the characteristic, so callers can wait on
  // the radio while other calls use the state.
  co_return Target{device, std::move(found).value()};
}

awaitable<GResult<void>> Handler::send_data(Uuid c, std::optional<Uuid> s, Bytes data, WriteType type) {
  auto target = co_await resolve(c, s);
  if (!target) co_return err(target.error());
  auto written = co_await target->device->write(target->characteristic, std::move(data), to_kind(type));
  if (!written) co_return err(Error(written.error()));
  co_return GResult<void>{};
}

awaitable<GResult<Bytes>> Handler::recv_data(Uuid c, std::optional<Uuid> s) {
  auto target = co_await resolve(c, s);
  if (!target) co_return err(target.error());
  auto value = co_await target->device->read(target->characteristic);
  if (!value) co_return err(Error(value.error()));
  co_return std::move(value).value();
}

// Notifications ------------------------------------------------------------------

awaitable<GResult<void>> Handler::subscribe(Uuid c, std::optional<Uuid> s, std::shared_ptr<SubscriptionHandler> h) {
  auto target = co_await resolve(c, s);
  if (!target) co_return err(target.error());
  log::info("subscribing to characteristic {}", render(target->characteristic));
  // The device is asked first, so a refused subscription leaves no listener behind.
  auto on = co_await target->device->subscribe(target->characteristic);
  if (!on) co_return err(Error(on.error()));
  log::info("subscribed successfully");
  auto l = co_await listeners_->lock();
  // The service UUID comes from the resolved characteristic, so it is filled in even when the
  // caller gave none; listen_notify compares both. Nothing checks for duplicates: subscribing
  // twice adds two entries, and both handlers run for a notification.
  l->push_back(Listener{target->characteristic.uuid, target->characteristic.service_uuid, std::move(h)});
  co_return GResult<void>{};
}

namespace {
// The Sync handler of a page subscription: it only pushes onto the queue.
std::shared_ptr<SubscriptionHandler> queue_feeder(runtime::Queue<Bytes>::Sender tx) {
  // Just the sync side is set, so run_subscription sends this handler through the blocking
  // executor.
  auto handler = std::make_shared<SubscriptionHandler>();
  handler->sync = [tx = std::move(tx)](const Bytes& bytes) mutable {
    if (spdlog::should_log(spdlog::level::trace)) log::trace("subscribe_channel: {}", render_bytes(bytes));
    if (tx.try_send(bytes) != runtime::Queue<Bytes>::Sender::Push::Ok)
      log::debug("subscribe_channel: receiver closed, dropping notification");
  };
  return handler;
}
}  // namespace

awaitable<GResult<BytesReceiver>> Handler::subscribe_channel(Uuid c, std::optional<Uuid> s) {
  // Unbounded, so the feeder's push need not wait for room: a slow reader makes the queue grow
  // instead of losing notifications.
  auto ends = runtime::Queue<Bytes>::unbounded();
  auto handler = queue_feeder(std::move(ends.sender));
  auto r = co_await subscribe(c, s, std::move(handler));
  if (!r) co_return err(r.error());
  co_return std::move(ends.receiver);
}

awaitable<GResult<void>> Handler::unsubscribe(Uuid c) {
  auto target = co_await resolve(c, std::nullopt);
  if (!target) co_return err(target.error());
  {
    // Listeners go before the device call, so a notification that arrives while that call is under
    // way finds no handler. They stay removed if the device then reports an error.
    auto l = co_await listeners_->lock();
    std::erase_if(*l, [&](const Listener& x) { return x.characteristic_uuid == c; });
  }
  auto off = co_await target->device->unsubscribe(target->characteristic);
  if (!off) co_return err(Error(off.error()));
  co_return GResult<void>{};
}

// Works on shared copies instead of the Handler itself, so the task does not keep the Handler
// alive. It ends when the stream yields nothing more or when the task is stopped.
awaitable<void> Handler::listen_notify(std::shared_ptr<ble::Peripheral> device,
                                       std::shared_ptr<runtime::Guarded<std::vector<Listener>>> listeners,
                                       asio::any_io_executor workers, asio::any_io_executor blocking) {
  auto opened = co_await device->notifications();
  if (!opened) {
    log::error("failed to get notifications stream: {}", opened.error().text());
    co_return;
  }
  auto stream = std::move(opened).value();
  // Holds the latest callback task per characteristic UUID, which is what keeps the callbacks of
  // one characteristic in order.
  std::map<Uuid, Task> callbacks;
  while (auto n = co_await stream.receive()) {
    // The value is health data: its bytes go to the trace level only.
    // The busiest lines: their texts are built only when they are recorded.
    if (spdlog::should_log(spdlog::level::info))
      log::info("notification received: Notification {{ uuid: {}, service_uuid: {}, value: {} bytes }}", n->uuid.str(),
                n->service_uuid.str(), n->value.size());
    if (spdlog::should_log(spdlog::level::trace)) log::trace("notification value: {}", render_bytes(n->value));
    // Held across the whole loop, joins included, so the list cannot change during the iteration;
    // subscribe and unsubscribe wait meanwhile.
    auto l = co_await listeners->lock();
    for (const auto& listener : *l) {
      if (listener.characteristic_uuid != n->uuid || listener.service_uuid != n->service_uuid) continue;
      // Callbacks for one UUID run one after another. With listeners A and B, the first
      // notification starts A, waits for it, then starts B; the second waits for B before starting
      // A again. Callbacks for different UUIDs may overlap.
      if (auto it = callbacks.find(n->uuid); it != callbacks.end()) {
        Task previous = std::move(it->second);
        callbacks.erase(it);
        (void)co_await previous.join();
        if (spdlog::should_log(spdlog::level::trace)) log::trace("previous callback for {} finished", n->uuid.str());
      }
      if (spdlog::should_log(spdlog::level::trace)) log::trace("starting new callback for {}", n->uuid.str());
      // Copies the handler and the bytes, since the task outlives both this notification and the
      // listener lock.
      auto body = [h = listener.handler, bytes = n->value, blocking]() { return run_subscription(h, bytes, blocking); };
      callbacks[n->uuid] = Task::spawn(workers, std::move(body));
    }
  }
}

}  // namespace velmora::gattway
