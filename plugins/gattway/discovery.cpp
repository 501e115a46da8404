// Discovery: the timed scan and its passes over the adapter's peripherals, the known
// devices they fill, the scanning value, the discovery filter and a device's record.
#include "plugins/gattway/handler.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/runtime/timer.hpp"
#include "plugins/gattway/fan_out.hpp"

namespace velmora::gattway {

using asio::awaitable;
using runtime::Task;

// Finds devices with a timed scan run as a background task. discover starts the adapter and spawns
// discovery_task, whose passes list the peripherals, filter them, store them in known_devices_ for
// connect to look up, and send the sorted records to an optional receiver. The scan task and the
// scanning channels live under the state lock. send_scan_update takes that lock itself, so its
// callers release it first.
bool ScanFilter::passes(const ble::PeripheralProperties& p) const {
  auto advertises = [&](const Uuid& u) {
    return std::find(p.services.begin(), p.services.end(), u) != p.services.end();
  };
  switch (kind) {
    case Kind::Unfiltered: return true;
    // Looks at the first service alone, and an empty list matches nothing.
    case Kind::HasService: return !services.empty() && advertises(services.front());
    case Kind::HasAnyService: return std::any_of(services.begin(), services.end(), advertises);
    // An empty list passes here, because all_of is true for no elements, whereas HasAnyService
    // with an empty list rejects.
    case Kind::HasAllServices: return std::all_of(services.begin(), services.end(), advertises);
    case Kind::ManufacturerDataExact: {
      auto it = p.manufacturer_data.find(company);
      return it != p.manufacturer_data.end() && it->second == data;
    }
    case Kind::ManufacturerDataMasked: {
      auto it = p.manufacturer_data.find(company);
      if (it == p.manufacturer_data.end()) return false;
      // Compares the common length, so extra advertised bytes are ignored. With data 12 34 and
      // mask FF 00 (hex), a payload of 12 99 01 passes: n is 2, the first bytes agree, and the
      // second is masked out.
      const std::size_t n = std::min({it->second.size(), data.size(), mask.size()});
      for (std::size_t i = 0; i < n; ++i)
        if ((it->second[i] & mask[i]) != (data[i] & mask[i])) return false;
      return true;
    }
  }
  return false;
}

awaitable<GResult<BleDevice>> from_peripheral(ble::Peripheral& p) {
  const std::string address = p.id();
  // Either query failing yields an error instead of a partly filled record; add_devices then skips
  // that one device.
  auto props = co_await p.properties();
  if (!props) co_return err(Error(props.error()));
  auto connected = co_await p.is_connected();
  if (!connected) co_return err(Error(connected.error()));
  co_return BleDevice::from_properties(address, props.value(), connected.value());
}

awaitable<GResult<void>> Handler::discover(std::optional<DeviceListSender> sender, std::uint64_t timeout_ms,
                                           ScanFilter filter, bool) {
  // Checked before anything is touched, so a rejected filter leaves a running scan as it was.
  if (filter.kind == ScanFilter::Kind::ManufacturerDataMasked && filter.mask.size() != filter.data.size())
    co_return err(Error::invalid_filter_mask());
  {
    auto state = co_await state_.lock();
    if (state->scan_task) {
      auto old = std::move(*state->scan_task);
      state->scan_task.reset();
      // The replaced task must not reach its own end: it would stop the adapter's scan and report
      // false while the new scan is running.
      old.stop();
      auto stopped = co_await adapter_->stop_scan();
      if (!stopped) co_return err(Error(stopped.error()));
    }
    auto started = co_await adapter_->start_scan({});
    if (!started) co_return err(Error(started.error()));
  }
  // Sent before the task is spawned, so the true cannot arrive after the false that the task sends
  // when it finishes.
  co_await send_scan_update(true);
  {
    auto state = co_await state_.lock();
    // The task shares ownership of the Handler, which thus lives at least as long as the
    // discovery.
    auto self = shared_from_this();
    auto body = [self, sender = std::move(sender), timeout_ms, filter = std::move(filter)]() mutable {
      return self->discovery_task(std::move(sender), timeout_ms, std::move(filter));
    };
    state->scan_task = Task::spawn(workers_, std::move(body));
  }
  co_return GResult<void>{};
}

awaitable<void> Handler::discovery_task(std::optional<DeviceListSender> sender, std::uint64_t timeout_ms,
                                        ScanFilter filter) {
  {
    auto known = co_await known_devices_->lock();
    // Forgets earlier scans' devices, so connect can find just those seen since this task began.
    known->clear();
  }
  // Whole passes only: 1050 gives 5, and 199 gives 0, which goes straight to stopping the scan.
  // The actual duration depends on pass_interval and on the work done in a pass.
  const std::uint64_t passes = timeout_ms / 200;
  for (std::uint64_t pass = 0; pass < passes; ++pass) {
    co_await runtime::sleep_for(timing_.pass_interval);
    auto listed = co_await adapter_->peripherals();
    if (!listed) {
      // An unreadable list skips this pass; the discovery goes on.
      log::warn("Failed to list peripherals: {}", listed.error().text());
      continue;
    }
    auto peripherals = co_await filter_peripherals(std::move(listed).value(), filter);
    auto devices = co_await add_devices(peripherals);
    sort_by_address(devices);
    // Empty passes are not reported. Without a sender, as when connect runs its own discovery, the
    // passes still fill the known devices.
    if (!devices.empty() && sender) {
      if (!co_await sender->send(std::move(devices))) {
        // Nobody takes the lists any more: end as a finished discovery does.
        log::warn("Failed to send devices to the front-end: {}", "the device-list receiver is gone");
        break;
      }
    }
  }
  // Reached after the last pass and after a lost receiver alike. A failure here is logged, and the
  // false update still goes out.
  auto stopped = co_await adapter_->stop_scan();
  if (!stopped) log::error("Failed to stop scan: {}", stopped.error().text());
  co_await send_scan_update(false);
}

awaitable<ble::PeripheralList> Handler::filter_peripherals(ble::PeripheralList list, const ScanFilter& filter) {
  if (filter.kind == ScanFilter::Kind::Unfiltered) co_return list;
  ble::PeripheralList kept;
  for (auto& p : list) {
    auto props = co_await p->properties();
    // Peripherals with unreadable or absent properties, or with no RSSI, are dropped before the
    // filter is asked. An unfiltered scan keeps them, having returned above.
    if (!props || !props.value() || !props.value()->rssi) continue;
    if (filter.passes(*props.value())) kept.push_back(p);
  }
  co_return kept;
}

awaitable<std::vector<BleDevice>> Handler::add_devices(const ble::PeripheralList& list) {
  std::vector<BleDevice> out;
  for (const auto& p : list) {
    auto device = co_await from_peripheral(*p);
    if (!device) {
      log::warn("Failed to add device: {}", device.error().display());
      continue;
    }
    {
      // Locked per device, not during the queries above. A device seen again replaces its entry,
      // so an address maps to the latest peripheral object.
      auto known = co_await known_devices_->lock();
      (*known)[device.value().address] = p;
    }
    out.push_back(std::move(device).value());
  }
  co_return out;
}

awaitable<GResult<void>> Handler::stop_scan() {
  // If the adapter refuses, the task is left in place and no update is sent.
  auto stopped = co_await adapter_->stop_scan();
  if (!stopped) co_return err(Error(stopped.error()));
  {
    auto state = co_await state_.lock();
    if (state->scan_task) {
      state->scan_task->stop();
      state->scan_task.reset();
    }
  }
  co_await send_scan_update(false);
  co_return GResult<void>{};
}

awaitable<bool> Handler::is_scanning() {
  auto state = co_await state_.lock();
  // A task that finishes by itself stays stored in the state, so its presence alone does not mean
  // a scan is running.
  co_return state->scan_task && !state->scan_task->is_finished();
}

awaitable<void> Handler::set_scanning_update_channel(BoolSender sender) {
  auto state = co_await state_.lock();
  // The new channel hears later changes; the current value is not sent on joining.
  state->scan_update_senders.push_back(std::move(sender));
}

awaitable<void> Handler::send_scan_update(bool value) {
  auto state = co_await state_.lock();
  co_await fan_out(state->scan_update_senders, value, "scan update");
}

}  // namespace velmora::gattway
