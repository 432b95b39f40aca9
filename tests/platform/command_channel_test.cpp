#include "platform/gtk/command_channel.h"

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
  for (const char* text : texts) EXPECT_EQ(parse_page_message(text), std::nullopt) << text;
}

TEST(Origin, ComparesSchemeHostAndPort) {
  EXPECT_EQ(origin_of("larkspan://localhost/"), origin_of("larkspan://localhost/icon.png?x#y"));
  EXPECT_EQ(origin_of("http://localhost:47831/app"), origin_of("http://localhost:47831/"));
  EXPECT_NE(origin_of("http://localhost:47831/"), origin_of("http://127.0.0.1:47831/"));
  EXPECT_NE(origin_of("http://localhost:47831/"), origin_of("http://localhost:47832/"));
  EXPECT_NE(origin_of("http://localhost/"), origin_of("https://localhost/"));
  for (const char* none : {"about:blank", "", "data:text/html,x", "not a url"}) {
    EXPECT_EQ(origin_of(none), std::nullopt) << none;
  }
}

}  // namespace
}  // namespace larkspan
