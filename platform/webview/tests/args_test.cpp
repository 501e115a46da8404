/*
 * Pins the exact error texts that args::required returns when an argument has the wrong JSON type.
 * Each case builds a call with one argument, decodes it as a type it does not hold and compares
 * the whole text, so any change of wording fails a test.
 */
#include <gtest/gtest.h>

#include "platform/webview/args.hpp"

using namespace velmora::shell;

namespace {

// The full key and the command name are the same here because a bare command has no plug-in part.
// The reply discards its outcome, as the tests read the error from the return value.
Call call_with(json args) {
  return Call{"append_debug_log", "", "append_debug_log", std::move(args), false, "main", Reply([](Outcome) {}), {}};
}

}  // namespace

// The reason texts name what was found the way the JSON reader writes it.
TEST(Args, TypeMismatchNamesTheValueAsTheReaderWritesIt) {
  // The kind of number counts: 5 is an integer, while the parsed 5.0 stays a floating point and
  // keeps its ".0". Small values change notation: 0.00012 is written out, 1.5e-7 keeps an
  // exponent.
  struct Case {
    json value;
    const char* reason;
  } cases[] = {
      {5, "invalid type: integer `5`, expected a string"},
      {-3, "invalid type: integer `-3`, expected a string"},
      {true, "invalid type: boolean `true`, expected a string"},
      {nullptr, "invalid type: null, expected a string"},
      {json::array({1}), "invalid type: sequence, expected a string"},
      {json::object({{"a", 1}}), "invalid type: map, expected a string"},
      {json::parse("5.0"), "invalid type: floating point `5.0`, expected a string"},
      {0.1, "invalid type: floating point `0.1`, expected a string"},
      {-12.25, "invalid type: floating point `-12.25`, expected a string"},
      {0.00012, "invalid type: floating point `0.00012`, expected a string"},
      {1.5e-7, "invalid type: floating point `1.5e-7`, expected a string"},
      {123456789.5, "invalid type: floating point `123456789.5`, expected a string"},
      {1e20, "invalid type: floating point `1e+20`, expected a string"},
      {-0.0, "invalid type: floating point `-0.0`, expected a string"},
  };
  for (const auto& c : cases) {
    auto decoded = args::required<std::string>(call_with({{"message", c.value}}), "message");
    // The assertion ends the test on an unexpected success, so error() is read only after a failed
    // decode.
    ASSERT_FALSE(decoded) << c.value.dump();
    EXPECT_EQ(decoded.error(), std::string("invalid args `message` for command `append_debug_log`: ") + c.reason);
  }
}

TEST(Args, StringsAreQuotedWithEscapes) {
  auto decoded = args::required<bool>(call_with({{"flag", "a\"b\\c\nd\x01"}}), "flag");
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(),
            "invalid args `flag` for command `append_debug_log`: invalid type: string \"a\\\"b\\\\c\\nd\\u{1}\", "
            "expected a boolean");
}
