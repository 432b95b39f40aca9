/*
 * Checks how parse_page_message turns the text a page posts into a call. The string fields k, c
 * and u become call_key, key and page_url. The payload is the JSON under a, the byte list under b,
 * or JSON null when neither is present. Any other text yields no call at all. Arguments nested
 * past kMaxArgumentDepth still yield a call with its keys, but marked too_deep and with a null
 * payload.
 */
#include "platform/page_channel/gtk/command_channel.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

using nlohmann::json;

TEST(PageMessage, ReadsKeyCommandAddressAndArgumentsOrBytes) {
  auto call = parse_page_message(
      R"({"k":"abc","c":"set_reminders","u":"http://localhost:1/","a":{"items":[]}})");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->call_key, "abc");
  EXPECT_EQ(call->key, "set_reminders");
  EXPECT_EQ(call->page_url, "http://localhost:1/");
  EXPECT_EQ(std::get<json>(call->payload), (json{{"items", json::array()}}));

  auto bytes = parse_page_message(R"({"k":"","c":"x","u":"","b":[0,255,7]})");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(bytes->payload),
            (std::vector<std::uint8_t>{0, 255, 7}));

  // With neither a nor b the call still parses, and its payload is JSON null.
  auto no_args = parse_page_message(R"({"k":"","c":"x","u":""})");
  ASSERT_TRUE(no_args.has_value());
  EXPECT_TRUE(std::get<json>(no_args->payload).is_null());
}

TEST(PageMessage, AnythingElseIsNoMessage) {
  const char* texts[] = {
      "",
      "not json",
      "[1,2]",
      R"({"c":"x","u":""})",
      R"({"k":1,"c":"x","u":""})",
      R"({"k":"","u":""})",
      R"({"k":"","c":"x"})",
      R"({"k":"","c":"x","u":"","b":[256]})",
      R"({"k":"","c":"x","u":"","b":[-1]})",
      R"({"k":"","c":"x","u":"","b":[1.5]})",
      R"({"k":"","c":"x","u":"","b":"AAE="})",
  };
  // Each text either is no JSON object, lacks a string k, c or u, or has a b that is not an array
  // of whole numbers from 0 to 255. The base64 string shows that b must be a list, not encoded
  // text.
  for (const char* text : texts) EXPECT_EQ(parse_page_message(text), std::nullopt) << text;
}

std::string call_with_args(const std::string& args) {
  return R"({"k":"abc","c":"plugin:event|emit","u":"http://localhost:1/","a":)" + args + "}";
}

// Arguments made of `levels` arrays, one inside the other.
std::string nested_arrays(int levels) {
  // For levels 3 this gives "[[[]]]", which dump() writes back unchanged, so the round trip below
  // can compare text.
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(PageMessage, ArgumentsDeeperThanTheLimitAreFlaggedWithoutBeingBuilt) {
  struct Case {
    const char* name;
    std::string args;
    bool too_deep;
  };
  // Wrapping the arrays in an object adds one level, so kMaxArgumentDepth arrays inside it are one
  // too many. The 100000-level case is flagged just like one level over.
  const Case cases[] = {
      {"at the limit", nested_arrays(kMaxArgumentDepth), false},
      {"one level above", nested_arrays(kMaxArgumentDepth + 1), true},
      {"object around arrays above",
       R"({"event":"e","payload":)" + nested_arrays(kMaxArgumentDepth) + "}", true},
      {"far above", nested_arrays(100'000), true},
  };
  for (const auto& c : cases) {
    auto call = parse_page_message(call_with_args(c.args));
    ASSERT_TRUE(call.has_value()) << c.name;
    EXPECT_EQ(call->call_key, "abc") << c.name;
    EXPECT_EQ(call->key, "plugin:event|emit") << c.name;
    // A too-deep argument still leaves the call key and command readable; only the payload is left
    // null.
    EXPECT_EQ(call->too_deep, c.too_deep) << c.name;
    const auto& payload = std::get<json>(call->payload);
    EXPECT_EQ(payload.is_null(), c.too_deep) << c.name;
    if (!c.too_deep) {
      EXPECT_EQ(payload.dump(), c.args) << c.name;
    }
  }
  // The refusal text names the command between backticks and states the depth limit.
  EXPECT_EQ(too_deep_text("plugin:event|emit"),
            "invalid args for command `plugin:event|emit`: nested deeper than 512 levels");
}

TEST(PageMessage, LoneSurrogatesInTheTextBecomeTheReplacementCharacter) {
  // What a script engine writes for 'Buy 🍎'.slice(0, 5) and for a lone low half.
  auto call = parse_page_message(
      R"({"k":"abc","c":"set_reminders","u":"http://localhost:1/","a":{"t":"Buy \ud83c","\udf4e":"\ud83c\udf4e"}})");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->call_key, "abc");
  // The lone high half after "Buy " and the lone low half used as a key each become U+FFFD,
  // written as its three UTF-8 bytes. The whole pair in the value becomes one four-byte character.
  EXPECT_EQ(std::get<json>(call->payload),
            (json{{"t", "Buy \xEF\xBF\xBD"}, {"\xEF\xBF\xBD", "\xF0\x9F\x8D\x8E"}}));
}

}  // namespace
}  // namespace larkspan
