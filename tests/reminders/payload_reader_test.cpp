/*
 * Checks how reminders_from_value turns a parsed JSON array into Reminder values, and which
 * message it gives when it refuses. Each element is either a five-string array in the order id,
 * at, title, body, url, or an object holding those members as strings, with any other members
 * ignored. One bad element refuses the whole list. Messages name the offending value in the form
 * describe_value gives, which is tested at the end.
 */
#include "reminders/payload_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspan {
namespace {

using nlohmann::json;

// Fields are in the positional order id, at, title, body, url, so both element forms below yield
// this same value.
const Reminder kAbcde{"a", "b", "c", "d", "e"};

// The page's message reaches the reader through this parse: it must keep the later of two
// equal member names and hold members in ascending byte order, which the reader relies on.
TEST(PayloadParse, KeepsTheLaterDuplicateAndOrdersMembersByBytes) {
  json value = json::parse(R"({"\u00e9":1,"z":2,"id":"first","A":3,"id":"second"})");
  // The later duplicate wins because the parse overwrites the earlier member.
  EXPECT_EQ(value["id"], "second");
  std::vector<std::string> names;
  for (const auto& [name, member] : value.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "id", "z", "\u00e9"}));
}

struct AcceptedCase {
  const char* name;
  const char* items;
  std::vector<Reminder> expected;
};

class PayloadReaderAccepts : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(PayloadReaderAccepts, ReadsTheList) {
  Result<std::vector<Reminder>> list = reminders_from_value(json::parse(GetParam().items));
  // ASSERT stops before value() is read from a failed result, and prints the failure's message.
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list.value(), GetParam().expected);
}

// Unknown members of any type are ignored. Names are case-sensitive, so ID does not count as id,
// and a repeated id keeps its later value through the parse.
INSTANTIATE_TEST_SUITE_P(
    Items, PayloadReaderAccepts,
    ::testing::Values(
        AcceptedCase{"Empty", "[]", {}},
        AcceptedCase{"ObjectWithFurtherMembersOfAnyType",
                     R"([{"id":"a","at":"b","title":"c","body":"d","url":"e","n":1,"o":{},)"
                     R"("l":[null],"b":true,"f":1.5,"ID":2}])",
                     {kAbcde}},
        AcceptedCase{"LaterIdWins",
                     R"([{"id":"x","at":"b","title":"c","body":"d","url":"e","id":"a"}])",
                     {kAbcde}},
        AcceptedCase{"PositionalAndObjectInOrder",
                     R"([["a","b","c","d","e"],{"id":"f","at":"","title":"","body":"","url":""}])",
                     {kAbcde, Reminder{"f", "", "", "", ""}}}),
    [](const auto& row) { return row.param.name; });

struct RefusedCase {
  const char* name;
  const char* items;
  const char* message;
};

class PayloadReaderRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PayloadReaderRefuses, WithTheMessage) {
  Result<std::vector<Reminder>> list = reminders_from_value(json::parse(GetParam().items));
  // ASSERT keeps error() from being read off a successful result.
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().message, GetParam().message);
}

// Errors are met in reading order. In SixElementsSecondBad the bad second element is reported
// before the extra length, and MembersExaminedInByteOrder reports at before title and before the
// missing id. A short array names its own length, while a long one only says fewer were expected.
INSTANTIATE_TEST_SUITE_P(
    Items, PayloadReaderRefuses,
    ::testing::Values(
        RefusedCase{"FourElements", R"([["a","b","c","d"]])",
                    "invalid length 4, expected struct Reminder with 5 elements"},
        RefusedCase{"EmptyArray", "[[]]",
                    "invalid length 0, expected struct Reminder with 5 elements"},
        RefusedCase{"SixElements", R"([["a","b","c","d","e","f"]])",
                    "invalid length 6, expected fewer elements in array"},
        RefusedCase{"SixElementsSecondBad", R"([["a",2,"c","d","e","f"]])",
                    "invalid type: integer `2`, expected a string"},
        RefusedCase{"SecondElementIsANumber", R"([["a",2,"c","d","e"]])",
                    "invalid type: integer `2`, expected a string"},
        RefusedCase{"ElementIsAString", R"(["a \"q\""])",
                    R"(invalid type: string "a \"q\"", expected struct Reminder)"},
        RefusedCase{"ElementIsNull", "[null]", "invalid type: null, expected struct Reminder"},
        RefusedCase{"EmptyObject", "[{}]", "missing field `id`"},
        RefusedCase{"ObjectWithoutUrl", R"([{"id":"a","at":"b","title":"c","body":"d"}])",
                    "missing field `url`"},
        RefusedCase{"IdIsANumber", R"([{"id":42,"at":"b","title":"c","body":"d","url":"e"}])",
                    "invalid type: integer `42`, expected a string"},
        RefusedCase{"UrlIsNull", R"([{"id":"a","at":"b","title":"c","body":"d","url":null}])",
                    "invalid type: null, expected a string"},
        RefusedCase{"MembersExaminedInByteOrder", R"([{"title":1,"at":true}])",
                    "invalid type: boolean `true`, expected a string"},
        RefusedCase{"SecondElementBadRefusesAll", R"([["a","b","c","d","e"],{"id":"a","at":-7}])",
                    "invalid type: integer `-7`, expected a string"},
        RefusedCase{"NotAnArray", R"({"id":"a"})", "invalid type: map, expected a sequence"}),
    [](const auto& row) { return row.param.name; });

struct DescriptionCase {
  const char* name;
  json value;
  const char* description;
};

class ValueDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(ValueDescription, NamesTheValue) {
  EXPECT_EQ(describe_value(GetParam().value), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueDescription,
    ::testing::Values(DescriptionCase{"Null", json::parse("null"), "null"},
                      DescriptionCase{"True", json::parse("true"), "boolean `true`"},
                      DescriptionCase{"False", json::parse("false"), "boolean `false`"},
                      DescriptionCase{"Integer", json::parse("7"), "integer `7`"},
                      DescriptionCase{"NegativeInteger", json::parse("-7"), "integer `-7`"},
                      DescriptionCase{"Float", json::parse("1.5"), "floating point `1.5`"},
                      DescriptionCase{"ShortestFloat", json::parse("0.1"), "floating point `0.1`"},
                      DescriptionCase{"String", json::parse(R"("a\"\\\n\u0001")"),
                                      R"(string "a\"\\\n\u0001")"},
                      DescriptionCase{"Array", json::parse("[1]"), "sequence"},
                      DescriptionCase{"Object", json::parse("{}"), "map"}),
    [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace larkspan
