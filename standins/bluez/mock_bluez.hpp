/*
 * Runs a Python child whose first output line gives the bus address and whose standard input is
 * held open until it should stop. The constructor waits for that line and then exports the
 * address, so an instance must exist before the code under test opens the system bus. The control
 * methods send D-Bus calls over a connection opened on first use, and the destructor ends and
 * reaps the child.
 */
#pragma once
// Starts the BlueZ stand-in (standins/bluez/run.py) on a private bus for one test and
// points this process's system bus at it. The including target defines
// VELMORA_SOURCE_DIR.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

extern char** environ;

namespace velmora::standin {

class MockBluez {
 public:
  explicit MockBluez(const std::string& params, bool no_bluez = false) {
    int to_child[2], from_child[2];
    // Close-on-exec keeps the raw pipe ends out of the child; the copies made onto 0 and 1 below
    // don't carry the flag and stay open there.
    if (pipe2(to_child, O_CLOEXEC) || pipe2(from_child, O_CLOEXEC)) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&fa, from_child[1], 1);
    std::string script = std::string(VELMORA_SOURCE_DIR) + "/standins/bluez/run.py";
    std::vector<std::string> argv_s = {"/usr/bin/python3", script, "--params", params};
    if (no_bluez) argv_s.push_back("--no-bluez");
    std::vector<char*> argv;
    // The pointers refer into argv_s, so they are taken only after its last push_back, which could
    // have moved the strings.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops the child's ends. If it kept the write end of the output pipe, fgets()
    // would wait forever for a child that died without printing.
    close(to_child[0]);
    close(from_child[1]);
    stdin_ = to_child[1];
    FILE* out = fdopen(from_child[0], "r");
    char line[512] = {0};
    if (!fgets(line, sizeof line, out)) throw std::runtime_error("mock BlueZ did not start");
    fclose(out);
    std::string text(line);
    const std::string key = "DBUS_SYSTEM_BUS_ADDRESS=";
    if (text.rfind(key, 0) != 0) throw std::runtime_error("unexpected: " + text);
    address_ = text.substr(key.size());
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    // Replaces any earlier value for the whole process, and it isn't put back on destruction.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~MockBluez() {
    // Closing the pipe gives the child end of input. It then has 100 waits of 50 ms, about five
    // seconds, to exit before it is killed.
    close(stdin_);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
      // With WNOHANG the result is 0 while the child still runs; its own id means it has ended and
      // been reaped.
      if (waitpid(pid_, &status, WNOHANG) == pid_) return;
      usleep(50'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }

  // The stand-in's own control interface.
  sdbus::IProxy& control() {
    if (!control_) {
      // This relies on the address exported by the constructor. Connection and proxy are then kept
      // for later calls.
      conn_ = sdbus::createSystemBusConnection();
      control_ = sdbus::createProxy(*conn_, "org.bluez", "/");
    }
    return *control_;
  }
  void drop_link(const std::string& address) {
    control().callMethod("DropLink").onInterface("org.bluez.Mock").withArguments(address);
  }
  // The link drops during the next AcquireNotify, "after-reply" or "before-reply".
  void drop_link_on_acquire(const std::string& address, const std::string& when) {
    control().callMethod("DropLinkOnAcquire").onInterface("org.bluez.Mock").withArguments(address, when);
  }
  void forget(const std::string& address) {
    control().callMethod("ForgetDevice").onInterface("org.bluez.Mock").withArguments(address);
  }
  void fail_connect(const std::string& address, const std::string& text) {
    control().callMethod("FailConnect").onInterface("org.bluez.Mock").withArguments(address, text);
  }
  void set_powered(bool on) {
    control().callMethod("SetAdapterPowered").onInterface("org.bluez.Mock").withArguments(on);
  }
  std::uint32_t packets_sent(const std::string& address) {
    std::uint32_t n = 0;
    control().callMethod("PacketsSent").onInterface("org.bluez.Mock").withArguments(address).storeResultsTo(n);
    return n;
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string address_;
  std::unique_ptr<sdbus::IConnection> conn_;
  // Declared after conn_ so that it is destroyed first, as the proxy uses that connection.
  std::unique_ptr<sdbus::IProxy> control_;
};

}  // namespace velmora::standin
