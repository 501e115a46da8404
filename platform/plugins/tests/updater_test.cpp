/*
 * Takes the updater from the version check to the replaced program file, using a local HTTP
 * server, real signatures and a throwaway program. The server offers a manifest at the endpoint
 * and the new program at a second path; the manifest points to that path and carries its
 * signature. The first tests call the check and install functions directly. The later ones go
 * through the plug-in, where an update id links the two steps and work completes on the
 * application's event loop.
 */
#include "platform/plugins/updater/updater.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/plugins/tests/fake_app.hpp"
#include "platform/plugins/tests/http_stub.hpp"
#include "platform/plugins/tests/signing.hpp"

using namespace velmora::plugins;
using namespace velmora::plugins::testing;

namespace {

const std::string kTemplate = "/v2/app-versions/macos/updater/{{target}}/{{arch}}/{{current_version}}";
// This is kTemplate filled with the values from settings(), so a change to the template, version
// or architecture must be repeated here. Otherwise the stub answers 404.
const std::string kPath = "/v2/app-versions/macos/updater/linux/x86_64/0.11.0";

// Each fixture starts its own server and creates its own keys and program, so an install in one
// test cannot affect another. dir comes before the members that build paths or files in it.
struct Server {
  HttpStub http;
  TempDir dir;
  KeyPair key{dir.path, "release"};
  KeyPair other{dir.path, "other"};
  // The program has a folder to itself, with keys and artefact one level up, so a listing shows
  // exactly what an install leaves behind.
  std::filesystem::path program = dir.path / "app" / "velmora";
  std::string old_program = "#!old program\n";
  std::string new_program = std::string(200000, 'n') + "new program";

  Server() {
    std::filesystem::create_directories(program.parent_path());
    write_text(program, old_program);
    chmod(program.c_str(), 0755);
    write_text(dir.path / "artefact", new_program);
    // The served bytes equal the signed file, which is what lets a good signature verify.
    http.route("/artefact", 200, new_program);
  }
  UpdaterSettings settings() const {
    UpdaterSettings s;
    // The port is known only once the server runs, so the address is put together on each call.
    s.endpoints = {http.base() + kTemplate};
    s.pubkey = base64(key.public_file());
    s.current_version = "0.11.0";
    s.arch = "x86_64";
    s.program_file = program.string();
    return s;
  }
  // The signature argument is the plain text of the signature file; the Base64 wrapping is added
  // here.
  json manifest(const std::string& version, const std::string& signature) const {
    return {{"version", version},
            {"url", http.base() + "/artefact"},
            {"signature", base64(signature)},
            {"notes", "Better"},
            {"required", true}};
  }
  std::string good_signature(bool legacy = false) { return key.sign(dir.path / "artefact", legacy); }
  std::vector<std::string> program_folder() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(program.parent_path())) names.push_back(e.path().filename());
    return names;
  }
};

}  // namespace

TEST(Updater, CheckAsksTheFilledEndpointAndOffersOnlyNewer) {
  Server s;
  // The signature covers the program file and not the version in the manifest, so it can be reused
  // for each version offered below.
  const auto sig = s.good_signature();
  s.http.route(kPath, 200, s.manifest("0.12.0", sig).dump());
  auto found = check_for_update(s.settings());
  ASSERT_TRUE(found.ok()) << found.error();
  // There are two layers: the outer result tells whether the check worked, the inner optional
  // whether there is something newer.
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ(s.http.last_path(), kPath);
  // The 7 stands for an id given by the caller and has to come back as rid.
  auto answer = update_answer(7, s.settings(), **found);
  EXPECT_EQ(answer["version"], "0.12.0");
  EXPECT_EQ(answer["currentVersion"], "0.11.0");
  EXPECT_EQ(answer["body"], "Better");
  EXPECT_EQ(answer["rawJson"]["required"], true);
  EXPECT_EQ(answer["rid"], 7);

  // The release candidate sorts below the installed 0.11.0, so it is not an update either.
  for (const char* same_or_older : {"0.11.0", "0.10.9", "0.11.0-rc.1"}) {
    s.http.route(kPath, 200, s.manifest(same_or_older, sig).dump());
    auto none = check_for_update(s.settings());
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_FALSE(none->has_value()) << same_or_older;
  }
}

TEST(Updater, ServerAnswersOtherThanAManifest) {
  Server s;
  // Status 204 means "nothing newer" and is a successful check, unlike the failures below.
  s.http.route(kPath, 204, "");
  auto none = check_for_update(s.settings());
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_FALSE(none->has_value());

  // The body is broken in all four cases. With an error status the message reports the status, and
  // only with 200 is the body parsed and refused.
  const std::pair<int, std::string> failures[] = {{404, "the update server answered HTTP 404"},
                                                  {500, "the update server answered HTTP 500"},
                                                  {503, "the update server answered HTTP 503"},
                                                  {200, "invalid update manifest: not JSON"}};
  for (const auto& [status, text] : failures) {
    s.http.route(kPath, status, "garbage{");
    auto r = check_for_update(s.settings());
    ASSERT_FALSE(r.ok()) << status;
    EXPECT_EQ(r.error(), text);
  }
  auto unreachable = s.settings();
  // Nothing is expected to listen on this port, so the connection itself fails and no status
  // exists to report.
  unreachable.endpoints = {"http://127.0.0.1:1/x"};
  EXPECT_NE(check_for_update(unreachable).error().find("request failed"), std::string::npos);
}

TEST(Updater, GoodSignatureInstallsTheNewProgramFile) {
  for (bool legacy : {false, true}) {
    Server s;
    // The release is parsed straight from text, so this test needs no route for the endpoint.
    auto release = parse_manifest(s.manifest("0.12.0", s.good_signature(legacy)).dump());
    ASSERT_TRUE(release.ok());
    auto done = download_and_install(s.settings(), *release);
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_EQ(read_text(s.program), s.new_program);
    struct stat info {};
    stat(s.program.c_str(), &info);
    // The mask removes the file type bits. The new file must keep the executable mode the old one
    // had.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(s.program_folder(), std::vector<std::string>{"velmora"});
  }
}

TEST(Updater, BadSignaturesReplaceNothingAndLeaveNoTemporaryFile) {
  Server s;
  const auto good = s.good_signature();
  // This overwrites the signature file of the previous line, but good already holds its text.
  const auto wrong_key = s.other.sign(s.dir.path / "artefact", false);
  std::string flipped = s.new_program;
  // Turns one 'n' into 'N', so the download has the right length but the wrong content.
  flipped[1234] ^= 0x20;

  struct Case {
    std::string signature;
    std::string served;
    std::string error_part;
  };
  // The cases fail at different points: the content, the key, and the form of the signature. The
  // shortened text still becomes valid Base64, so the manifest is accepted and the fault shows
  // only during the install.
  const Case cases[] = {
      {good, flipped, "the signature does not match the file"},
      {wrong_key, s.new_program, "made with another key"},
      {good.substr(0, good.size() - 20), s.new_program, "signature is not usable"},
  };
  for (const auto& c : cases) {
    // Replaces the good download from the fixture. One server can serve all cases because a
    // refused install leaves the program as it was.
    s.http.route("/artefact", 200, c.served);
    auto release = parse_manifest(s.manifest("0.12.0", c.signature).dump());
    ASSERT_TRUE(release.ok()) << release.error();
    auto done = download_and_install(s.settings(), *release);
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.error().find(c.error_part), std::string::npos) << done.error();
    EXPECT_EQ(read_text(s.program), s.old_program);
    EXPECT_EQ(s.program_folder(), std::vector<std::string>{"velmora"});
  }
  s.http.route("/artefact", 404, "");
  auto release = parse_manifest(s.manifest("0.12.0", good).dump());
  // The signature is good, so the failed download alone must stop the install, and its status must
  // show in the message.
  EXPECT_EQ(download_and_install(s.settings(), *release).error(), "the update could not be downloaded: HTTP 404");
}

TEST(Updater, PluginChecksAndInstallsByUpdateId) {
  Server s;
  s.http.route(kPath, 200, s.manifest("0.12.0", s.good_signature()).dump());
  FakeApp app;
  app.config["updater"] = {{"endpoints", {s.http.base() + kTemplate}}, {"pubkey", base64(s.key.public_file())}};
  // No architecture is passed in. The stub knows only kPath, so the service has to fill in x86_64
  // itself for the check to succeed.
  UpdaterService updater([](shell::AppHandle&) { return std::string("0.11.0"); }, s.program.string());
  ASSERT_TRUE(updater.setup(app).ok());

  shell::Outcome checked{};
  auto check = make_call("updater", "check", json::object(), &checked);
  ASSERT_TRUE(updater.handle(app, check));
  // The check is answered from the event loop, so its outcome is filled only after this run.
  app.io.run();
  // Once run has used up its work the loop counts as stopped; without a restart the later run
  // would return at once.
  app.io.restart();
  ASSERT_TRUE(checked.ok) << checked.error;
  ASSERT_TRUE(checked.value.is_object());

  shell::Outcome unknown{};
  // An id that no check has handed out is refused right away, without running the loop.
  auto bad = make_call("updater", "download_and_install", {{"rid", 999u}}, &unknown);
  ASSERT_TRUE(updater.handle(app, bad));
  EXPECT_EQ(unknown.error, "no such update: check for updates first");

  shell::Outcome installed{};
  // The id must come from a check made by the same service, which is how the install finds its
  // release.
  auto install = make_call("updater", "download_and_install", {{"rid", checked.value["rid"]}}, &installed);
  ASSERT_TRUE(updater.handle(app, install));
  app.io.run();
  ASSERT_TRUE(installed.ok) << installed.error;
  EXPECT_EQ(read_text(s.program), s.new_program);
}

TEST(Updater, MissingSettingsMakeEveryCheckFail) {
  FakeApp app;
  app.config["updater"] = {{"endpoints", json::array()}};
  UpdaterService updater([](shell::AppHandle&) { return std::string("0.11.0"); }, "/nonexistent");
  // Missing settings do not fail setup; the error appears only when a check is requested.
  ASSERT_TRUE(updater.setup(app).ok());
  shell::Outcome out{};
  auto check = make_call("updater", "check", json::object(), &out);
  ASSERT_TRUE(updater.handle(app, check));
  // The answer is there without running the loop, because no request is started.
  EXPECT_EQ(out.error, "the updater has no endpoints configured");
}
