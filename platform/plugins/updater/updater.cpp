#include "platform/plugins/updater/updater.hpp"

#include <asio/post.hpp>

#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/plugins/os_info/os_info.hpp"
#include "platform/plugins/updater/fetch.hpp"
#include "platform/plugins/updater/install.hpp"
#include "platform/plugins/updater/minisign.hpp"
#include "platform/webview/args.hpp"

namespace velmora::plugins {

Result<UpdaterSettings> read_updater_section(const shell::json& section) {
  if (!section.is_object()) return fail("the updater is not configured");
  UpdaterSettings s;
  auto endpoints = section.find("endpoints");
  if (endpoints == section.end() || !endpoints->is_array() || endpoints->empty())
    return fail("the updater has no endpoints configured");
  for (const auto& e : *endpoints) {
    if (!e.is_string()) return fail("the updater's endpoints must be strings");
    s.endpoints.push_back(e.get<std::string>());
  }
  auto pubkey = section.find("pubkey");
  if (pubkey == section.end() || !pubkey->is_string()) return fail("the updater has no public key configured");
  s.pubkey = pubkey->get<std::string>();
  return s;
}

Result<std::optional<Release>> check_for_update(const UpdaterSettings& settings) {
  auto running = parse_semver(settings.current_version);
  if (!running) return fail("the running version is " + running.error());
  std::string last_error = "the updater has no endpoints configured";
  for (const auto& endpoint : settings.endpoints) {
    const auto address = fill_endpoint(endpoint, settings.target, settings.arch, settings.current_version);
    auto response = http_get(address, kManifestLimits);
    if (!response) {
      last_error = response.error();
      continue;
    }
    if (response->status == 204) return std::optional<Release>{};
    if (response->status < 200 || response->status > 299) {
      last_error = "the update server answered HTTP " + std::to_string(response->status);
      continue;
    }
    auto release = parse_manifest(response->body);
    if (!release) {
      last_error = release.error();
      continue;
    }
    if (compare(release->parsed, *running) <= 0) return std::optional<Release>{};
    return std::optional<Release>(std::move(*release));
  }
  return fail(last_error);
}

Status download_and_install(const UpdaterSettings& settings, const Release& release) {
  auto key = minisign::parse_public_key_setting(settings.pubkey);
  if (!key) return fail("the updater's public key is not usable: " + key.error());
  auto signature = minisign::parse_signature(release.signature);
  if (!signature) return fail("the update's signature is not usable: " + signature.error());
  auto download = http_get(release.url, kArtefactLimits);
  if (!download) return fail("the update could not be downloaded: " + download.error());
  if (download->status != 200)
    return fail("the update could not be downloaded: HTTP " + std::to_string(download->status));
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(download->body.data()),
                                      download->body.size());
  if (auto verified = minisign::verify(*key, *signature, bytes); !verified)
    return fail("the update was refused: " + verified.error());
  return replace_program_file(settings.program_file, bytes);
}

shell::json update_answer(std::uint64_t rid, const UpdaterSettings& settings, const Release& release) {
  return {{"rid", rid},
          {"currentVersion", settings.current_version},
          {"version", release.version},
          {"date", release.pub_date ? shell::json(*release.pub_date) : shell::json(nullptr)},
          {"body", release.notes ? shell::json(*release.notes) : shell::json(nullptr)},
          {"rawJson", release.raw}};
}

UpdaterService::UpdaterService(ContextRead<std::string> version, std::string program_file)
    : read_version_(std::move(version)), program_file_(std::move(program_file)) {}

namespace {

// End-to-end runs point a test build at a local update server and a test key.
shell::json with_test_overrides(shell::json section) {
#ifdef VELMORA_TEST_BUILD
  if (!section.is_object()) section = shell::json::object();
  if (const char* endpoint = std::getenv("VELMORA_TEST_UPDATER_ENDPOINT")) section["endpoints"] = {endpoint};
  if (const char* pubkey = std::getenv("VELMORA_TEST_UPDATER_PUBKEY")) section["pubkey"] = pubkey;
#endif
  return section;
}

}  // namespace

Status UpdaterService::setup(shell::AppHandle& app) {
  auto settings = read_updater_section(with_test_overrides(app.plugin_config("updater")));
  if (!settings) {
    // Not fatal: the program runs, and each check answers why it cannot update.
    settings_error_ = settings.error();
    log::warn("updater: {}", settings_error_);
    return {};
  }
  settings->current_version = read_version_(app);
  settings->arch = current_os_facts().arch;
  settings->program_file = program_file_;
  settings_ = std::move(*settings);
  return {};
}

bool UpdaterService::handle(shell::AppHandle& app, shell::Call& call) {
  if (call.name == "check") check(app, call);
  else if (call.name == "download_and_install") install(app, call);
  else return false;
  return true;
}

void UpdaterService::check(shell::AppHandle& app, shell::Call& call) {
  if (!settings_) return call.reply.reject(settings_error_);
  asio::post(app.blocking(), [this, reply = call.reply] {
    auto found = check_for_update(*settings_);
    if (!found) return reply.reject(found.error());
    if (!*found) return reply.resolve(nullptr);
    std::uint64_t rid;
    {
      std::lock_guard lock(mutex_);
      rid = next_rid_++;
      offers_.emplace(rid, **found);
    }
    reply.resolve(update_answer(rid, *settings_, **found));
  });
}

void UpdaterService::install(shell::AppHandle& app, shell::Call& call) {
  auto rid = shell::args::required<std::uint64_t>(call, "rid");
  if (!rid) return call.reply.reject(rid.error());
  std::optional<Release> release;
  {
    std::lock_guard lock(mutex_);
    if (auto it = offers_.find(*rid); it != offers_.end()) release = it->second;
  }
  if (!release || !settings_) return call.reply.reject("no such update: check for updates first");
  asio::post(app.blocking(), [this, reply = call.reply, rid = *rid, release = std::move(*release)] {
    std::lock_guard installing(install_mutex_);
    if (auto done = download_and_install(*settings_, release); !done) {
      log::warn("updater: {}", done.error());
      return reply.reject(done.error());
    }
    {
      std::lock_guard lock(mutex_);
      offers_.erase(rid);
    }
    reply.resolve(nullptr);
  });
}

}  // namespace velmora::plugins
