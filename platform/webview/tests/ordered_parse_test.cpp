/*
 * Holds parse_ordered_json to the behaviour of the JSON library's own parser, then pins its
 * handling of repeated keys and of very large objects. The first test feeds both parsers the same
 * texts and compares acceptance, value and printed form. The others build objects whose key order
 * is known in advance and walk the result in that order, the largest one through
 * parse_ipc_message.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/webview/ipc_message.hpp"
#include "platform/webview/ordered_parse.hpp"

using namespace velmora::shell;

namespace {

// Keys in an order that is neither sorted nor reverse-sorted.
std::string key_of(std::size_t i, std::size_t n) { return "k" + std::to_string(i * 7919 % n); }

std::string object_of(std::size_t n) {
  std::string text = "{";
  for (std::size_t i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + key_of(i, n) + "\":" + std::to_string(i);
  return text + "}";
}

}  // namespace

// The library's own parse is the reference: same values, same key order, same refusals.
TEST(OrderedParse, AgreesWithTheLibrary) {
  // Keys run from 0 to 22 and then 0 to 16 come again, so key "3" is first 3 and ends as 26, still
  // in fourth place. The inner object repeats "b" as well.
  const std::string many_with_repeats = [] {
    std::string t = "{";
    for (int i = 0; i < 40; ++i) t += "\"" + std::to_string(i % 23) + "\":" + std::to_string(i) + ",";
    return t + "\"last\":{\"3\":[1,{\"b\":1,\"a\":2,\"b\":3}]}}";
  }();
  const std::string texts[] = {
      R"({"cmd":"x","args":{"z":1,"a":[true,false,null],"m":{"y":"\u00e9\ud83d\ude00","b":-1.5e3}}})",
      R"({"b":1,"a":2,"b":3})",
      R"({"b":{"x":1},"a":2,"b":[4]})",
      R"([{"b":1,"a":2},[],{},[[{}]],"s",18446744073709551615,-9223372036854775808,1e308])",
      many_with_repeats,
      R"("only text")",
      "  42  ",
      "null",
      "",
      "{",
      R"({"a":1,})",
      R"({"a" 1})",
      "[1,2",
      R"({"a":1} x)",
      "1e400",
      "\"\x01\"",
      "{\"a\":\"\xff\"}",
      "/* c */ {}",
  };
  for (const auto& text : texts) {
    auto ours = parse_ordered_json(text);
    auto theirs = json::parse(text, nullptr, false);
    ASSERT_EQ(ours.has_value(), !theirs.is_discarded()) << text;
    if (!ours) continue;
    EXPECT_EQ(*ours, theirs) << text;
    // Equality takes 1 and 1.0 for the same number; the printed text tells them apart.
    EXPECT_EQ(ours->dump(), theirs.dump()) << text;
  }
}

TEST(OrderedParse, ARepeatedKeyKeepsItsFirstPlaceAndTakesItsLastValue) {
  // Past the size where keys are found through an index as well as below it.
  for (std::size_t n : {3u, 100u}) {
    // For n = 3 the members are k0, k1, k2, then k1, k0, k1: three remain, and k1 holds the last
    // of its three values.
    std::string text = "{";
    for (std::size_t i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k1\":\"again\",\"k0\":[0],\"k1\":{\"k1\":1,\"k1\":2}}";
    std::vector<std::string> repeated;
    auto value = parse_ordered_json(text, &repeated);
    ASSERT_TRUE(value) << n;
    // Reported once each, in the order they came again; keys of inner objects are not.
    EXPECT_EQ(repeated, (std::vector<std::string>{"k1", "k0"})) << n;
    ASSERT_EQ(value->size(), n);
    auto it = value->begin();
    EXPECT_EQ(it.key(), "k0");
    EXPECT_EQ(*it, json::array({0}));
    ++it;
    EXPECT_EQ(it.key(), "k1");
    EXPECT_EQ(*it, (json{{"k1", 2}}));
    EXPECT_EQ(value->back(), n - 1);
  }
}

TEST(OrderedParse, AMillionKeysArriveInTheirOrder) {
  // 7919 shares no factor with n, so i * 7919 % n gives each key exactly once (k0, k7919, k15838
  // and so on) and the size must equal n.
  constexpr std::size_t n = 1'000'000;
  auto request = parse_ipc_message(R"({"cmd":"plugin:x|y","args":)" + object_of(n) + "}");
  ASSERT_TRUE(request) << request.error();
  ASSERT_EQ(request->args.size(), n);
  std::size_t i = 0;
  for (const auto& [key, value] : request->args.items()) {
    if (key != key_of(i, n) || value != i) FAIL() << "out of order at " << i << ": " << key;
    ++i;
  }
}
