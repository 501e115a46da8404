#include "platform/plugins/process/process.hpp"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gio/gio.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/log.hpp"

namespace velmora::plugins {

std::string running_program_file() {
  std::vector<char> buffer(PATH_MAX + 1);
  auto n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

namespace {

// Releases (or requests back) the single-instance guard's name on the session bus; true
// when the bus did so. Does nothing without a registered, primary application.
bool own_bus_name(bool request) {
  GApplication* app = g_application_get_default();
  if (!app || !g_application_get_is_registered(app) || g_application_get_is_remote(app)) return false;
  GDBusConnection* bus = g_application_get_dbus_connection(app);
  const char* id = g_application_get_application_id(app);
  if (!bus || !id) return false;
  constexpr std::uint32_t kDoNotQueue = 4;
  const char* method = request ? "RequestName" : "ReleaseName";
  GVariant* args = request ? g_variant_new("(su)", id, kDoNotQueue) : g_variant_new("(s)", id);
  GError* error = nullptr;
  GVariant* answer =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                  args, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  std::uint32_t code = 0;
  if (answer) {
    g_variant_get(answer, "(u)", &code);
    g_variant_unref(answer);
  }
  if (error) {
    log::warn("restart: {} failed: {}", method, error->message);
    g_error_free(error);
    return false;
  }
  return code == 1;  // released, or the primary owner again
}

}  // namespace

void release_single_instance_name() { own_bus_name(false); }

void reclaim_single_instance_name() {
  if (!own_bus_name(true)) log::warn("restart: this copy may no longer be the only one running");
}

ProcessControl::ProcessControl(std::string program_file) : program_file_(std::move(program_file)) {}

bool ProcessControl::handle(shell::AppHandle& app, shell::Call& call) {
  if (call.name != "restart") return false;
  if (program_file_.empty()) {
    call.reply.reject("Failed to restart: the program file is unknown");
    return true;
  }
  release_single_instance_name();
  // Nothing of this process (bus connection, sockets, the web view's pipes) may leak into
  // the new run: every descriptor but the standard three closes on exec.
  syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  std::vector<std::string> words{program_file_};
  for (const auto& arg : app.launch_args()) words.push_back(arg);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execv(program_file_.c_str(), argv.data());
  const int err = errno;
  log::error("restart: exec failed");
  // Still running: take the name back, or the next launch would start a second copy.
  reclaim_single_instance_name();
  call.reply.reject(std::string("Failed to restart: ") + std::strerror(err));
  return true;
}

}  // namespace velmora::plugins
