#pragma once
// The self-updater. "plugin:updater|check" asks the configured endpoint for the release
// manifest and answers null or an update; "plugin:updater|download_and_install" fetches
// that update, verifies its minisign signature with the configured public key and
// replaces the program file. A restart ("plugin:process|restart") runs the new file.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugins/context_reads.hpp"
#include "platform/plugins/updater/manifest.hpp"
#include "platform/webview/plugin.hpp"

namespace velmora::plugins {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // templates
  std::string pubkey;                  // Base64 of a minisign public-key file
  std::string current_version;
  std::string target = "linux";
  std::string arch;
  std::string program_file;  // the file an update replaces
};

// The "updater" section: {"endpoints": [text…], "pubkey": text}.
Result<UpdaterSettings> read_updater_section(const shell::json& section);

// The release offered for these settings, or none when the server has nothing newer.
Result<std::optional<Release>> check_for_update(const UpdaterSettings& settings);
// Downloads, verifies and installs `release`; nothing is replaced unless it verifies.
Status download_and_install(const UpdaterSettings& settings, const Release& release);
// The answer of "check" for an offered release.
shell::json update_answer(std::uint64_t rid, const UpdaterSettings& settings, const Release& release);

class UpdaterService : public shell::Plugin {
 public:
  // `version` reads the running version at setup; `program_file` is what updates replace.
  UpdaterService(ContextRead<std::string> version, std::string program_file);
  std::string name() const override { return "updater"; }
  Status setup(shell::AppHandle& app) override;
  bool handle(shell::AppHandle& app, shell::Call& call) override;

 private:
  void check(shell::AppHandle& app, shell::Call& call);
  void install(shell::AppHandle& app, shell::Call& call);

  ContextRead<std::string> read_version_;
  std::string program_file_;
  std::optional<UpdaterSettings> settings_;
  std::string settings_error_;
  std::mutex mutex_;  // guards offers_ and next_rid_
  std::map<std::uint64_t, Release> offers_;
  std::uint64_t next_rid_ = 1;
  std::mutex install_mutex_;  // one installation at a time
};

}  // namespace velmora::plugins
