/*
 * Checks parse_stored against whole texts. One parameterized suite feeds texts that must yield
 * given Stored records, and another feeds texts that must fail with an exact message ending in a
 * line and column. Each row's first field becomes the gtest case name, so names must stay unique
 * identifiers. Columns count the bytes on the line up to and including the one where the reader
 * stopped, so an empty text reports column 0.
 */
#include "reminders/stored_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace larkspan {
namespace {

// One text the reader must accept, and the records it must produce.
struct AcceptedCase {
  const char* name;
  std::string text;
  Stored expected;
};

// A reminder whose id, at, title, body and url hold "a" to "e", so a test can see which member
// filled which field.
const Reminder kAbcde{"a", "b", "c", "d", "e"};

class FileReaderAccepts : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(FileReaderAccepts, ReadsTheRecords) {
  Result<Stored> stored = parse_stored(GetParam().text);
  // ASSERT stops the case on failure, so value() is never read from a failed result; the streamed
  // message shows why the text was refused.
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_EQ(stored.value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FileReaderAccepts,
    ::testing::Values(
        AcceptedCase{"Compact", R"({"items":[],"fired":[]})", {}},
        AcceptedCase{"OtherOrderOtherMembersAndWhitespace",
                     " \t\r\n{ \"n\" : -1.5e3 ,\"fired\"\n:[ ] , \"o\":{\"a\":[1,{\"b\":null}]},"
                     "\"items\" : [], \"arr\":[true,false,null,\"s\",{}] } \n",
                     {}},
        AcceptedCase{"PositionalStored", "[[],[]]", {}},
        AcceptedCase{"LineFeedAndBlankAfterTheValue", "{\"items\":[],\"fired\":[]}\n ", {}},
        AcceptedCase{"ObjectReminderWithOtherMembers",
                     R"({"items":[{"url":"e","ID":1,"body":"d","title":"c","at":"b","id":"a",)"
                     R"("Title":[]}],"fired":["k"]})",
                     {{kAbcde}, {"k"}}},
        AcceptedCase{"PositionalReminder", R"([[["a","b","c","d","e"]],["k"]])", {{kAbcde}, {"k"}}},
        AcceptedCase{"EscapesDecoded",
                     R"({"items":[],"fired":["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"]})",
                     {{}, {"\"\\/\b\f\n\r\t\u00e9\U0001F600"}}}),
    [](const auto& row) { return row.param.name; });

// One text the reader must refuse, and the exact message, position included, it must report.
struct RefusedCase {
  const char* name;
  std::string text;
  std::string message;
};

class FileReaderRefuses : public ::testing::TestWithParam<RefusedCase> {};

// A byte order mark is not skipped: its first byte is refused at column 1.
TEST_P(FileReaderRefuses, WithTheMessageAndPosition) {
  // A wrong type is reported for whichever member comes first in the text, so `title` before `at`
  // names `title`. A missing field is chosen in field order, so `id` is named even when `url` and
  // `body` are present.
  Result<Stored> stored = parse_stored(GetParam().text);
  ASSERT_FALSE(stored.ok());
  // Numbers and literals are reported at their last byte: -1.5 in FiredHoldsANumber ends at column
  // 25, and null in ReminderIsNull at column 6. An extra array element is reported at its first
  // byte, column 8 in "[[],[],[]]".
  EXPECT_EQ(stored.error().message, GetParam().message);
}

// Worked positions: the valid text in "CharacterAfterTheValue" is 23 bytes, so the stray x is
// column 24. A missing field is reported at its object's closing brace, so "{}" gives column 2. A
// duplicate key is reported at the colon after the repeated name, column 20 in
// `{"items":[],"items":`, before its value is read. In "DeepNestingRefused", column 133 is the
// 128th bracket after the five bytes of `{"x":`.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileReaderRefuses,
    ::testing::Values(
        RefusedCase{"EmptyText", "", "unexpected end of input at line 1 column 0"},
        RefusedCase{"ByteOrderMark", "\xEF\xBB\xBF{\"items\":[],\"fired\":[]}",
                    "expected a value at line 1 column 1"},
        RefusedCase{"CharacterAfterTheValue", R"({"items":[],"fired":[]}x)",
                    "trailing characters at line 1 column 24"},
        // JSON's white space is space, tab, line feed and carriage return only.
        RefusedCase{"FormFeedBeforeTheValue", "\f{\"items\":[],\"fired\":[]}",
                    "expected a value at line 1 column 1"},
        RefusedCase{"VerticalTabBetweenTokens", "{\"items\":\v[],\"fired\":[]}",
                    "expected a value at line 1 column 10"},
        RefusedCase{"NoBreakSpaceAfterTheValue", "{\"items\":[],\"fired\":[]}\xC2\xA0",
                    "trailing characters at line 1 column 24"},
        RefusedCase{"StoredIsAString", R"("x")",
                    R"(invalid type: string "x", expected struct Stored at line 1 column 3)"},
        RefusedCase{"StoredIsANumber", " 7",
                    "invalid type: integer `7`, expected struct Stored at line 1 column 2"},
        RefusedCase{"PositionalStoredEmpty", "[ ]",
                    "invalid length 0, expected struct Stored with 2 elements at line 1 column 3"},
        RefusedCase{"PositionalStoredOneElement", "[[]]",
                    "invalid length 1, expected struct Stored with 2 elements at line 1 column 4"},
        RefusedCase{"PositionalStoredThreeElements", "[[],[],[]]",
                    "trailing characters at line 1 column 8"},
        RefusedCase{"PositionalStoredTrailingComma", "[[],[],]",
                    "trailing comma at line 1 column 8"},
        RefusedCase{"ItemsTwiceEvenWhenEqual", R"({"items":[],"items":[],"fired":[]})",
                    "duplicate field `items` at line 1 column 20"},
        RefusedCase{"DuplicateFoundBeforeTheSecondValueIsRead", R"({"items":[],"items":})",
                    "duplicate field `items` at line 1 column 20"},
        RefusedCase{"UrlTwiceRefusesTheWholeText",
                    "{\"items\":[\n {\"id\":\"a\",\"url\":\"x\",\"url\":\"y\"}\n],\"fired\":[]}",
                    "duplicate field `url` at line 2 column 27"},
        RefusedCase{"FiredMissing", R"({"items":[]})", "missing field `fired` at line 1 column 12"},
        RefusedCase{"BothMissingNamesItems", "{}", "missing field `items` at line 1 column 2"},
        RefusedCase{"NameInOtherCaseIsAnotherName", R"({"Items":[],"fired":[]})",
                    "missing field `items` at line 1 column 23"},
        RefusedCase{"ReminderIdInOtherCase",
                    R"([[{"ID":"1","at":"","title":"","body":"","url":""}],[]])",
                    "missing field `id` at line 1 column 50"},
        RefusedCase{"ReminderFieldsTestedInFieldOrder", R"([[{"url":"","body":""}],[]])",
                    "missing field `id` at line 1 column 22"},
        RefusedCase{"IdIsANumber", R"([[{"id":7}],[]])",
                    "invalid type: integer `7`, expected a string at line 1 column 9"},
        RefusedCase{"WrongTypeReportedInWrittenOrder", R"([[{"title":1,"at":true}],[]])",
                    "invalid type: integer `1`, expected a string at line 1 column 12"},
        RefusedCase{"ItemsIsAnObject", R"({"items":{}})",
                    "invalid type: map, expected a sequence at line 1 column 10"},
        RefusedCase{"FiredHoldsANumber", R"({"items":[],"fired":[-1.5]})",
                    "invalid type: floating point `-1.5`, expected a string at line 1 column 25"},
        RefusedCase{"ReminderIsNull", "[[null],[]]",
                    "invalid type: null, expected struct Reminder at line 1 column 6"},
        RefusedCase{
            "PositionalReminderOfFour", R"([[["a","b","c","d"]],[]])",
            "invalid length 4, expected struct Reminder with 5 elements at line 1 column 19"},
        RefusedCase{"PositionalReminderOfSix", R"([[["a","b","c","d","e","f"]],[]])",
                    "trailing characters at line 1 column 24"},
        RefusedCase{"PositionalReminderTrailingComma", R"([[["a","b","c","d","e",]],[]])",
                    "trailing comma at line 1 column 24"},
        RefusedCase{"PositionalReminderElementNotAString", R"([[["a",true]],[]])",
                    "invalid type: boolean `true`, expected a string at line 1 column 11"},
        RefusedCase{"StringDescribedWithEscapes", R"({"items":"a\"b\\c\n"})",
                    R"(invalid type: string "a\"b\\c\n", expected a sequence at line 1 column 20)"},
        RefusedCase{"LinesCounted", "{\n\"items\": [],\n\"fired\": 5\n}",
                    "invalid type: integer `5`, expected a sequence at line 3 column 10"},
        RefusedCase{"UnclosedString", R"({"items":["ab)",
                    "unexpected end of input at line 1 column 13"},
        RefusedCase{"MissingColon", R"({"items" []})", "expected `:` at line 1 column 10"},
        RefusedCase{"MissingComma", R"({"items":[] "fired":[]})",
                    "expected `,` or `}` at line 1 column 13"},
        RefusedCase{"BadEscape", R"({"x":"\q"})", "invalid escape at line 1 column 8"},
        RefusedCase{"LoneSurrogate", R"({"x":"\ud800"})",
                    "unpaired surrogate in a string at line 1 column 12"},
        RefusedCase{"HighSurrogateBeforeAnotherEscape", R"({"x":"\ud800\u0041"})",
                    "unpaired surrogate in a string at line 1 column 18"},
        RefusedCase{"ControlCharacterInString", "{\"x\":\"a\tb\"}",
                    "control character in a string at line 1 column 8"},
        RefusedCase{"LastControlCharacterInString", "{\"x\":\"a\x1f\"}",
                    "control character in a string at line 1 column 8"},
        RefusedCase{"SkippedValueMustBeWellFormed", R"({"x":[1,],"items":[],"fired":[]})",
                    "trailing comma at line 1 column 9"},
        RefusedCase{"BadNumberInSkippedValue", R"({"x":-,"items":[],"fired":[]})",
                    "invalid number at line 1 column 7"},
        RefusedCase{"DeepNestingRefused",
                    R"({"x":)" + std::string(200, '[') + std::string(200, ']') + "}",
                    "nesting too deep at line 1 column 133"}),
    [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace larkspan
