#pragma once
// Folds a second launch of the program into the running copy. The shell makes the
// application unique on the session bus once a second-instance listener exists; the
// running copy's listener then runs on the worker pool with the second launch's
// arguments and working directory.

#include <functional>
#include <string>
#include <vector>

#include "platform/webview/plugin.hpp"

namespace velmora::shell {

class SingleInstanceGuard : public Plugin {
 public:
  using Callback = std::function<void(AppHandle&, const std::vector<std::string>& args, const std::string& cwd)>;
  explicit SingleInstanceGuard(Callback on_second_instance) : callback_(std::move(on_second_instance)) {}

  std::string name() const override { return "single-instance"; }
  Status setup(AppHandle& app) override {
    app.add_second_instance_listener(
        [&app, cb = callback_](const std::vector<std::string>& args, const std::string& cwd) { cb(app, args, cwd); });
    return {};
  }
  bool handle(AppHandle&, Call&) override { return false; }

 private:
  Callback callback_;
};

}  // namespace velmora::shell
