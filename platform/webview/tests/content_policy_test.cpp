/*
 * Checks how a JSON list of connection origins and a lookup of setting values become the list of
 * allowed origins, and how script hashes and origins become the text of a content security policy.
 * The origin cases are rows run through one parameterized test: each row's map is wrapped as the
 * lookup and passed with the row's file text to connect_origins. The policy text is checked
 * separately, with fixed inputs.
 */
#include "platform/webview/content_policy.hpp"

#include <gtest/gtest.h>

#include <map>

namespace velmora::shell {
namespace {

// The shape the interface's build writes.
constexpr std::string_view kBuilt = R"({"connect": [
  {"setting": "VITE_API_BASE", "origin": "https://api.velmora.example"},
  {"setting": "VITE_HEALTH_URL", "origin": "https://api.velmora.example"},
  {"setting": "VITE_AUTH_ORIGIN", "origin": "https://signin.velmora.example"},
  {"setting": "VITE_AUTH_EMULATOR_URL", "origin": ""},
  {"origin": "https://identitytoolkit.googleapis.com"},
  {"origin": "https://securetoken.googleapis.com"}
]})";

// The lambda holds its own copy of the map, so the lookup outlives the argument. An absent name
// gives nullopt and keeps the origin from the file; a name mapped to an empty string gives that
// string and removes the origin.
GivenSetting given(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

struct OriginsCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string_view file;
  std::map<std::string, std::string> test_settings;
  std::vector<std::string> expected;
};

class ConnectOrigins : public ::testing::TestWithParam<OriginsCase> {};

TEST_P(ConnectOrigins, FollowTheBuildOrATestBuildsSettings) {
  EXPECT_EQ(connect_origins(GetParam().file, given(GetParam().test_settings)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectOrigins,
    ::testing::Values(
        OriginsCase{"built_in_once_each_unset_left_out",
                    kBuilt,
                    {},
                    {"https://api.velmora.example", "https://signin.velmora.example",
                     "https://identitytoolkit.googleapis.com", "https://securetoken.googleapis.com"}},
        OriginsCase{"a_test_build_puts_its_own_in_place",
                    kBuilt,
                    {{"VITE_API_BASE", "http://127.0.0.1:40001/api"},
                     {"VITE_HEALTH_URL", "http://127.0.0.1:40001/v2/health"},
                     {"VITE_AUTH_EMULATOR_URL", "http://127.0.0.1:40009"},
                     {"VITE_GOOGLE_AUTH_ORIGIN", "http://127.0.0.1:40003"}},
                    {"http://127.0.0.1:40001", "https://signin.velmora.example", "http://127.0.0.1:40009",
                     "https://identitytoolkit.googleapis.com", "https://securetoken.googleapis.com"}},
        OriginsCase{"a_given_empty_value_takes_the_origin_away",
                    R"({"connect": [{"setting": "VITE_API_BASE", "origin": "https://api.velmora.example"}]})",
                    {{"VITE_API_BASE", ""}},
                    {}},
        // A value that would add sources or directives of its own is no origin.
        OriginsCase{"nothing_but_plain_http_origins",
                    R"({"connect": [{"setting": "A", "origin": ""}, {"origin": "https://b.example; script-src *"},
                                    {"origin": "wss://c.example"}, {"origin": "https://d.example *"},
                                    {"origin": "https://user@e.example"}, {"origin": "https://[::1]:8443"}]})",
                    {{"A", "http://a.example 'unsafe-eval'"}},
                    {"https://[::1]:8443"}},
        OriginsCase{"an_unreadable_list_gives_none", "not json", {}, {}},
        OriginsCase{"entries_of_the_wrong_kind_are_skipped",
                    R"({"connect": [1, {"origin": 2}, {"setting": 3, "origin": "https://f.example"}]})",
                    {},
                    {"https://f.example"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentPolicy, ScriptsByOwnOriginAndHashStylesForTheKitConnectionsAsListed) {
  // The whole text is compared, so directive order, spacing and the missing final semicolon count.
  // Hashes arrive already quoted and follow 'self' unchanged.
  EXPECT_EQ(document_policy({"'sha256-AAAA'", "'sha256-BBBB'"}, {"https://api.velmora.example"}),
            "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob: https:; connect-src 'self' https://api.velmora.example; object-src 'none'; "
            "frame-src 'self'; base-uri 'self'");
}

}  // namespace
}  // namespace velmora::shell
