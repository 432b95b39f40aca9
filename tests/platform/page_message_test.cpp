/*
 * Tests read_page_head and read_page_arguments. A message is a first line holding a JSON head with
 * exactly the string fields k, c and u and an optional boolean b, then the arguments. The head is
 * read on its own; the arguments are parsed afterwards against that head. They are parsed as JSON,
 * or decoded from base64 when b is true. Arguments nested past kMaxArgumentDepth are flagged with
 * a null payload, and lone surrogate escapes become the replacement character.
 */
#include "platform/page_channel/page_message.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

using nlohmann::json;

// Matches the head line used at the next test: call key, command, caller URL, and no byte body.
const PageHead kHead{"abc", "set_reminders", "http://localhost:1/", false};

TEST(PageMessage, TheHeadIsTheFirstLineAlone) {
  // Arguments that are not even JSON: only an admitted call gets to read them.
  auto head = read_page_head(R"({"k":"abc","c":"set_reminders","u":"http://localhost:1/"})"
                             "\n"
                             R"({"items":[1,2,{"unclosed")");
  EXPECT_EQ(head, kHead);
  // The same unclosed text read as arguments fails, so the head read succeeded without looking at
  // it.
  EXPECT_EQ(read_page_arguments(R"({"items":[1,2,{"unclosed")", kHead), std::nullopt);

  auto arguments = read_page_arguments(R"({"items":[]})", kHead);
  ASSERT_TRUE(arguments.has_value());
  EXPECT_FALSE(arguments->too_deep);
  EXPECT_EQ(std::get<json>(arguments->payload), (json{{"items", json::array()}}));
}

TEST(PageMessage, AByteBodyIsDecodedFromBase64) {
  struct Case {
    const char* name;
    const char* body;
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  // Padding is required and a trailing line break is not tolerated; an empty body decodes to no
  // bytes.
  const Case cases[] = {
      {"three bytes", "AP8H", std::vector<std::uint8_t>{0, 255, 7}},
      {"padded", "AAE=", std::vector<std::uint8_t>{0, 1}},
      {"empty", "", std::vector<std::uint8_t>{}},
      {"missing padding", "AAE", std::nullopt},
      {"not base64", "[0,1]", std::nullopt},
      {"trailing line break", "AAE=\n", std::nullopt},
  };
  for (const auto& c : cases) {
    // "b":true makes read_page_arguments decode the body as base64 rather than parse JSON.
    auto head = read_page_head(R"({"k":"","c":"x","u":"","b":true})"
                               "\n");
    ASSERT_TRUE(head.has_value()) << c.name;
    EXPECT_TRUE(head->byte_body) << c.name;
    auto arguments = read_page_arguments(c.body, *head);
    if (!c.bytes) {
      EXPECT_EQ(arguments, std::nullopt) << c.name;
      continue;
    }
    ASSERT_TRUE(arguments.has_value()) << c.name;
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(arguments->payload), *c.bytes) << c.name;
  }
}

TEST(PageMessage, AnythingElseIsNoMessage) {
  // Refused: empty, non-object and unparsable heads, a head with no line break after it, missing,
  // extra, duplicate or mistyped fields, text after the object, and an unclosed object.
  const char* texts[] = {
      "",
      "not json\n{}",
      "[1,2]\n{}",
      // What the page scripts sent before: one JSON object holding the arguments.
      R"({"k":"","c":"x","u":"","a":{}})",
      R"({"k":"","c":"x","u":""})",
      R"({"c":"x","u":""})"
      "\n{}",
      R"({"k":1,"c":"x","u":""})"
      "\n{}",
      R"({"k":"","u":""})"
      "\n{}",
      R"({"k":"","c":"x"})"
      "\n{}",
      R"({"k":"","c":"x","u":"","a":{}})"
      "\n{}",
      R"({"k":"","c":"x","u":"","x":""})"
      "\n{}",
      R"({"k":"","c":"x","c":"y","u":""})"
      "\n{}",
      R"({"k":"","c":["x"],"u":""})"
      "\n{}",
      R"({"k":"","c":"x","u":"","b":1})"
      "\n{}",
      R"({"k":"","c":"x","u":""} {})"
      "\n{}",
      R"({"k":"","c":"x","u":"")"
      "\n{}",
  };
  for (const char* text : texts) EXPECT_EQ(read_page_head(text), std::nullopt) << text;
}

// Arguments made of `levels` arrays, one inside the other.
std::string nested_arrays(int levels) {
  // nested_arrays(3) is "[[[]]]".
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(PageMessage, ArgumentsDeeperThanTheLimitAreFlaggedWithoutBeingBuilt) {
  struct Case {
    const char* name;
    std::string args;
    bool too_deep;
  };
  // An object wrapping kMaxArgumentDepth arrays adds one level and so is too deep; 100'000 levels
  // must still come back flagged rather than fail.
  const Case cases[] = {
      {"at the limit", nested_arrays(kMaxArgumentDepth), false},
      {"one level above", nested_arrays(kMaxArgumentDepth + 1), true},
      {"object around arrays above",
       R"({"event":"e","payload":)" + nested_arrays(kMaxArgumentDepth) + "}", true},
      {"far above", nested_arrays(100'000), true},
  };
  for (const auto& c : cases) {
    auto arguments = read_page_arguments(c.args, kHead);
    ASSERT_TRUE(arguments.has_value()) << c.name;
    EXPECT_EQ(arguments->too_deep, c.too_deep) << c.name;
    const auto& payload = std::get<json>(arguments->payload);
    EXPECT_EQ(payload.is_null(), c.too_deep) << c.name;
    if (!c.too_deep) {
      // Below the limit the payload round-trips exactly through dump.
      EXPECT_EQ(payload.dump(), c.args) << c.name;
    }
  }
}

TEST(PageMessage, LoneSurrogatesBecomeTheReplacementCharacter) {
  // What a script engine writes for 'Buy 🍎'.slice(0, 5) and for a lone low half.
  auto head = read_page_head(R"({"k":"abc","c":"set_reminders\ud83c","u":"http://localhost:1/"})"
                             "\n");
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->key, "set_reminders\xEF\xBF\xBD");
  // A lone half is replaced both in a value and as an object key, while a complete pair stays one
  // four-byte character.
  auto arguments = read_page_arguments(R"({"t":"Buy \ud83c","\udf4e":"\ud83c\udf4e"})", kHead);
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(std::get<json>(arguments->payload),
            (json{{"t", "Buy \xEF\xBF\xBD"}, {"\xEF\xBF\xBD", "\xF0\x9F\x8D\x8E"}}));
}

// Both texts quote the command in backquotes after "invalid args for command".
TEST(PageMessage, RejectionTextsNameTheCommand) {
  EXPECT_EQ(too_deep_text("plugin:event|emit"),
            "invalid args for command `plugin:event|emit`: nested deeper than 512 levels");
  // The page scripts give this text themselves for a call they do not send.
  EXPECT_EQ(too_long_text("set_reminders"),
            "invalid args for command `set_reminders`: the call is longer than 67108864 "
            "characters");
}

}  // namespace
}  // namespace larkspan
