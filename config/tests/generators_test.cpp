// A bad setting is a build error: the generators refuse it with a message naming it.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// status is what pclose returns, not the bare exit code: on Linux an exit code of 1 appears as
// 256. Zero still means success, and -1 means that the pipe could not be opened.
struct Outcome {
  int status;
  std::string output;
};

// Runs the command through the shell with stderr joined to stdout, so a message is found on
// whichever stream it was written.
Outcome run(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  std::array<char, 512> buf;
  while (std::fgets(buf.data(), buf.size(), pipe)) output += buf.data();
  // The output has been read to its end by now, so the child cannot be stuck on a full pipe while
  // pclose waits for it.
  return {pclose(pipe), output};
}

// Single quotes keep spaces and dollar signs from the shell; the path itself must not contain a
// single quote.
std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives each test a scratch folder and a parsed copy of the real document. The process id and test
// name in the folder name keep parallel runs apart.
class ContextGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velmora-gen-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The document names its icons by relative paths such as icons/32x32.png, so they are placed
    // beside the copy that generate writes.
    fs::copy(fs::path(VELMORA_CONFIG_DIR) / "icons", dir_ / "icons");
    std::ifstream in(fs::path(VELMORA_CONFIG_DIR) / "velmora.json");
    doc_ = json::parse(in);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome generate(const json& doc) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // generator starts.
    std::ofstream(dir_ / "velmora.json") << doc.dump(2);
    const fs::path perms = fs::path(VELMORA_CONFIG_DIR) / "permissions";
    return run(quote(VELMORA_CONTEXT_GEN) + " " + quote(dir_ / "velmora.json") + " " + quote(perms / "manifests.json") +
               " " + quote(perms / "capability.json") + " " + quote(dir_ / "out.cpp"));
  }

  fs::path dir_;
  json doc_;
};

}  // namespace

// The baseline for the refusals below: it shows that the scratch set-up itself is accepted, so a
// refusal comes from the changed value.
TEST_F(ContextGenerator, AcceptsTheDocumentAsCommitted) {
  const Outcome r = generate(doc_);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "out.cpp"));
}

TEST_F(ContextGenerator, RefusesBadValues) {
  // Changes a fresh copy each time, so every case differs from the accepted document only by its
  // own edit.
  const auto with = [&](auto change) {
    json d = doc_;
    change(d);
    return d;
  };
  // Each document is paired with a fragment that the generator's message must contain.
  const std::pair<json, std::string> cases[] = {
      {with([](json& d) { d["version"] = "0.11"; }), "version \"0.11\" is not a semantic version"},
      {with([](json& d) { d["version"] = "00.11.0"; }), "is not a semantic version"},
      {with([](json& d) { d["identifier"] = "velmora"; }), "is not a reverse-DNS name"},
      {with([](json& d) { d["identifier"] = "com..velmora"; }), "is not a reverse-DNS name"},
      {with([](json& d) { d["build"]["devUrl"] = "127.0.0.1:3000"; }), "build.devUrl"},
      {with([](json& d) { d["build"]["devUrl"] = "http://127.0.0.1:99999"; }), "bad port"},
      {with([](json& d) { d["app"]["windows"][0]["widht"] = 1200; }), "unknown setting app.windows[main].widht"},
      {with([](json& d) { d["app"]["windows"][0].erase("title"); }), "missing setting app.windows[main].title"},
      {with([](json& d) { d["app"]["windows"][0]["minWidth"] = 5000; }), "minWidth"},
      {with([](json& d) { d["app"]["windows"][0]["maximized"] = "yes"; }), "must be true or false"},
      {with([](json& d) {
         // 256 is one above the largest value a byte can hold.
         d["app"]["windows"][0]["backgroundColor"] = {0, 0, 256, 255};
       }),
       "backgroundColor"},
      {with([](json& d) { d["app"]["windows"].push_back(d["app"]["windows"][0]); }), "used twice"},
      {with([](json& d) { d["plugins"]["updater"]["endpoints"] = {"http://api.example.com/x"}; }), "update endpoint"},
      {with([](json& d) { d["plugins"]["updater"]["pubkey"] = "bm90IGEga2V5"; }), "minisign public-key file"},
      {with([](json& d) { d["plugins"]["deep-link"]["desktop"]["schemes"] = {"Velmora Link"}; }),
       "is not a URL scheme"},
      {with([](json& d) { d["bundle"]["icon"] = {"icons/missing.png"}; }), "does not exist"},
      {with([](json& d) { d["bundle"]["icon"] = {"icons/128x128.png"}; }), "must be 32 x 32"},
  };
  for (const auto& [doc, message] : cases) {
    const Outcome r = generate(doc);
    EXPECT_NE(r.status, 0) << message;
    // A non-zero status could also come from a crash or another complaint, so the message has to
    // match as well.
    EXPECT_NE(r.output.find(message), std::string::npos) << "wanted: " << message << "\ngot: " << r.output;
  }
}

TEST(AssetGenerator, RefusesAFolderWithoutIndexHtml) {
  const fs::path dir = fs::temp_directory_path() / ("velmora-assets-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "ui");
  // Puts a page in the folder, so the refusal is about the missing index.html and not about an
  // empty folder.
  std::ofstream(dir / "ui" / "about.html") << "<p>about</p>";
  const Outcome r = run(quote(VELMORA_ASSET_GEN) + " " + quote(dir / "ui") + " " + quote(dir / "gen"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("no index.html"), std::string::npos) << r.output;
  // For a folder that does not exist, only the failure is checked, not its wording.
  const Outcome missing = run(quote(VELMORA_ASSET_GEN) + " " + quote(dir / "nothing") + " " + quote(dir / "gen"));
  EXPECT_NE(missing.status, 0);
  // Reached even after a failed check, because EXPECT, unlike ASSERT, does not leave the test.
  fs::remove_all(dir);
}
