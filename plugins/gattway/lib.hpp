#pragma once
// The Bluetooth LE plug-in "gattway": registration, the process-wide Handler slot and
// the on-demand initialisation behind the native command `init_bluetooth`.

#include <atomic>
#include <memory>
#include <mutex>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "platform/bluetooth/central.hpp"
#include "platform/webview/plugin.hpp"
#include "plugins/gattway/error.hpp"
#include "plugins/gattway/handler.hpp"

namespace velmora::gattway {

// A once-only cell holding the plug-in's one Handler, filled by the first successful
// initialisation and never emptied.
class HandlerSlot {
 public:
  explicit HandlerSlot(std::shared_ptr<ble::Manager> manager, Timing timing = {});

  // The Handler, or "Handler not initialized".
  GResult<std::shared_ptr<Handler>> get() const;
  // Creates the Handler on the first adapter and starts its adapter-event task, once.
  asio::awaitable<GResult<void>> init_on_demand(asio::any_io_executor workers, asio::any_io_executor blocking);

 private:
  asio::awaitable<GResult<std::shared_ptr<ble::Adapter>>> get_central();

  std::shared_ptr<ble::Manager> manager_;
  Timing timing_;
  mutable std::mutex m_;
  std::shared_ptr<Handler> handler_;
  std::atomic<bool> initialized_{false};
  runtime::Task event_task_;
};

// The slot of this process, over BlueZ.
HandlerSlot& process_slot();

// The plug-in as the shell registers it (entry 8 of the registration list).
std::unique_ptr<shell::Plugin> init();
// The same plug-in over another slot (tests).
std::unique_ptr<shell::Plugin> make_plugin(HandlerSlot& slot);

// The native command `init_bluetooth`: runs on the worker pool and answers null or the
// error's text through `reply`.
void init_bluetooth(shell::AppHandle& app, const shell::Reply& reply, HandlerSlot& slot = process_slot());

}  // namespace velmora::gattway
