/*
 * Checks two readings of the same message text: parse_ipc_message, which takes in the whole
 * message and returns a request or an error text, and leading_command, which picks out just the
 * command name ahead of that parse. Tables of inputs pin the exact error texts, and the last test
 * runs both readers on the same text. They must agree on a repeated `cmd`, or a decision taken on
 * the early name could concern another command than the one parsed.
 */
#include <gtest/gtest.h>

#include "platform/webview/ipc_message.hpp"

using namespace velmora::shell;

TEST(IpcMessage, ReadsCommandAndArguments) {
  auto r = parse_ipc_message(R"({"cmd":"plugin:app|version","args":{"a":1}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->command, "plugin:app|version");
  EXPECT_EQ(r->args, (nlohmann::ordered_json{{"a", 1}}));
  EXPECT_FALSE(r->bytes_payload);

  auto bare = parse_ipc_message(R"({"cmd":"start_ecg_log"})");
  ASSERT_TRUE(bare);
  // With neither `args` nor `bytes` the arguments are an empty object, not null, so a command can
  // look up keys without a special case.
  EXPECT_TRUE(bare->args.is_object() && bare->args.empty());

  // 255 is the largest element accepted; the table of refusals below has 256.
  auto bytes = parse_ipc_message(R"({"cmd":"append_debug_log","bytes":[1,2,255]})");
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->bytes_payload);
}

// Exact texts also pin which error wins when several apply: {"cmd":5,"cmd":"a"} reports the repeat
// and not the number, so a repeated key takes precedence over a wrong type.
TEST(IpcMessage, RefusesMalformedMessagesWithAText) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "invalid IPC message: not JSON"},
      {"{", "invalid IPC message: not JSON"},
      {"\"append_debug_log\"", "invalid IPC message: expected an object with `cmd` and `args`"},
      {"[1,2]", "invalid IPC message: expected an object with `cmd` and `args`"},
      {"null", "invalid IPC message: expected an object with `cmd` and `args`"},
      {R"({"args":{}})", "invalid IPC message: missing command name `cmd`"},
      {R"({"cmd":5})", "invalid IPC message: `cmd` must be a non-empty string"},
      {R"({"cmd":""})", "invalid IPC message: `cmd` must be a non-empty string"},
      {R"({"cmd":"x","args":[1]})", "invalid IPC message: `args` must be an object"},
      {R"({"cmd":"x","args":"text"})", "invalid IPC message: `args` must be an object"},
      {R"({"cmd":"x","bytes":[256]})", "invalid IPC message: `bytes` must be an array of bytes"},
      {R"({"cmd":"x","bytes":"ab"})", "invalid IPC message: `bytes` must be an array of bytes"},
      {R"({"cmd":"x","bytes":[],"args":{}})", "invalid IPC message: `args` and `bytes` are exclusive"},
      // One reading only: the parse keeps a repeated key's last value, a reader ahead its first.
      {R"({"cmd":"a","cmd":"b"})", "invalid IPC message: `cmd` appears more than once"},
      {R"({"cmd":"a","cmd":"a"})", "invalid IPC message: `cmd` appears more than once"},
      {R"({"cmd":5,"cmd":"a"})", "invalid IPC message: `cmd` appears more than once"},
      {R"({"cmd":"a","args":{},"\u0063md":"b"})", "invalid IPC message: `cmd` appears more than once"},
      {R"({"cmd":"a","args":{"x":1},"args":{"x":2}})", "invalid IPC message: `args` appears more than once"},
      {R"({"cmd":"a","bytes":[1],"bytes":[2]})", "invalid IPC message: `bytes` appears more than once"},
      {std::string(100000, '[') + std::string(100000, ']'), "invalid IPC message: nested too deeply"},
  };
  for (const auto& c : cases) {
    auto r = parse_ipc_message(c.text);
    // Only the first 40 characters are printed, because one case is 200000 brackets long.
    ASSERT_FALSE(r) << c.text.substr(0, 40);
    EXPECT_EQ(r.error(), c.error) << c.text.substr(0, 40);
  }
}

TEST(IpcMessage, BracketsInsideStringsDoNotCountAsNesting) {
  std::string deep_text = std::string(1000, '[');
  // The depth check has to tell string content from structure: these brackets are inside quotes
  // and must arrive unchanged.
  auto r = parse_ipc_message(R"({"cmd":"append_debug_log","args":{"message":")" + deep_text + R"("}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->args["message"], deep_text);
}

TEST(IpcMessage, RefusesHugePayloadsBeforeParsing) {
  // One byte over the limit, and all blanks: a parse would answer "not JSON", so getting the size
  // error shows that the length is checked first.
  std::string huge(kMaxMessageBytes + 1, ' ');
  auto r = parse_ipc_message(huge);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid IPC message: 67108865 bytes exceed the limit of 67108864");
}

TEST(IpcMessage, KeysRepeatedInsideArgumentsAreTheCommandsBusiness) {
  auto r = parse_ipc_message(R"({"cmd":"a","args":{"cmd":"b","cmd":"c","n":{"args":1,"args":2}}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->command, "a");
  // Inside `args` the last value wins, so "c" replaces "b" and the outer command stays "a".
  EXPECT_EQ(r->args["cmd"], "c");
}

TEST(IpcMessage, ReadsTheLeadingCommandNameAlone) {
  struct Case {
    std::string text;
    // Empty means that no name could be read ahead, which is not a refusal: the call still has to
    // succeed in each row. A valid message can end up here too, as when `args` comes before `cmd`
    // or the key is written with an escape.
    std::optional<std::string> command;
  } cases[] = {
      {R"({"cmd":"plugin:app|version","args":{}})", "plugin:app|version"},
      {" {\n \"cmd\" :\t\"a\\\"b\\u00e9\" , broken", "a\"b\u00e9"},
      // Only the name is read: what follows it may be anything.
      {R"({"cmd":"x")", "x"},
      {R"({"args":{},"cmd":"x"})", std::nullopt},
      {R"({"cmd":5})", std::nullopt},
      {R"({"cmd":""})", std::nullopt},
      {R"({"cmd":"unterminated)", std::nullopt},
      {R"({"cmd":"ends in \")", std::nullopt},
      {"{\"cmd\":\"a\x01\"}", std::nullopt},
      {R"({"\u0063md":"x"})", std::nullopt},
      {R"(["cmd","x"])", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto read = leading_command(c.text);
    ASSERT_TRUE(read) << c.text << ": " << read.error();
    EXPECT_EQ(*read, c.command) << c.text;
  }
}

TEST(IpcMessage, TheLeadingReaderRefusesARepeatedCommandAsTheParseDoes) {
  const std::string repeated = "invalid IPC message: `cmd` appears more than once";
  struct Case {
    std::string text;
    // When set, both readers must refuse with the same text; when clear, the early reader must
    // succeed.
    bool refused;
  } cases[] = {
      {R"({"cmd":"a","cmd":"b"})", true},
      {R"({"cmd":"plugrrUUUUUUUUrrrrIIIIIIln","cmd":"plrrrrrrrrrk166rrrrrrrrrrrr*************"})", true},
      {R"({"cmd":"a","args":{"k":[1,{"x":"}"}]},"cmd":"b"})", true},
      {R"({"args":{},"cmd":"a", "cmd" :"b"})", true},
      {R"({"cmd":"a","\u0063md":"b"})", true},
      {R"({"\u0063md":"a","cmd":"b"})", true},
      // Only the outermost object's keys count; strings that read "cmd" elsewhere do not.
      {R"({"cmd":"a","args":{"cmd":"b"}})", false},
      {R"({"cmd":"a","args":{"m":"cmd"},"x":["cmd","cmd"]})", false},
      {R"({"cmd":"cmd"})", false},
      {R"({"cmd":"a","args":"\",\"cmd\":\"b"})", false},
  };
  for (const auto& c : cases) {
    auto read = leading_command(c.text);
    auto parsed = parse_ipc_message(c.text);
    if (c.refused) {
      ASSERT_FALSE(read) << c.text;
      EXPECT_EQ(read.error(), repeated) << c.text;
      ASSERT_FALSE(parsed) << c.text;
      EXPECT_EQ(parsed.error(), repeated) << c.text;
    } else {
      ASSERT_TRUE(read) << c.text << ": " << read.error();
      // The parse may still refuse such a row for another reason, so only the repeat error is
      // ruled out. The last row is one: its `args` is a string that merely looks like a second
      // `cmd`, and the parse refuses it for not being an object.
      EXPECT_NE(parsed ? std::string() : parsed.error(), repeated) << c.text;
    }
  }
}
