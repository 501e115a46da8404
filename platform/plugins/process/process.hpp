#pragma once
// "plugin:process|restart": the running program replaces itself with a fresh run of its
// program file (after an update, the newly installed one), with the same arguments.

#include <string>

#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

// The path of the running program file, read at start (before any update replaces it).
std::string running_program_file();

// Gives up the program's name on the session bus (the single-instance guard's), so that
// the next run becomes the one running copy; does nothing without one.
void release_single_instance_name();
// Takes that name back after a restart that could not run the program file.
void reclaim_single_instance_name();

class ProcessControl : public shell::Plugin {
 public:
  explicit ProcessControl(std::string program_file = running_program_file());
  std::string name() const override { return "process"; }
  bool handle(shell::AppHandle& app, shell::Call& call) override;

 private:
  std::string program_file_;
};

}  // namespace velmora::plugins
