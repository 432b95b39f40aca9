/*
 * Checks that window records are written as one exact pretty JSON object keyed by window name, and
 * read back from that object form or from a ten-element positional array. Reading returns
 * std::nullopt for the whole file when any record breaks a rule: a missing or repeated member, a
 * repeated name, a number outside its field's type, a fraction, a quoted boolean, a short array,
 * extra text or malformed JSON. Unknown members inside a record are skipped.
 */
#include "platform/window_state/window_state.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

// Fields follow the order of the named members in kSavedText, which is also the order of the
// positional array form.
const WindowRecord kSaved{1280, 832, -10, 84, 5, 6, true, false, true, false};

constexpr const char* kSavedText = R"({
  "main": {
    "width": 1280,
    "height": 832,
    "x": -10,
    "y": 84,
    "prev_x": 5,
    "prev_y": 6,
    "maximized": true,
    "visible": false,
    "decorated": true,
    "fullscreen": false
  }
})";

// Output must match byte for byte: two-space indent, members in field order, no line break after
// the closing brace.
TEST(WriteWindowStates, ExactPrettyFormWithoutFinalLineBreak) {
  EXPECT_EQ(write_window_states({{"main", kSaved}}), kSavedText);
  EXPECT_EQ(write_window_states({}), "{}");
}

TEST(ReadWindowStates, ReadsBothFormsBackAndSkipsOtherNames) {
  EXPECT_EQ(read_window_states(kSavedText), (WindowStates{{"main", kSaved}}));
  // Blanks after the closing brace are accepted, unlike the trailing text rejected below.
  EXPECT_EQ(read_window_states(R"({"main": [1280, 832, -10, 84, 5, 6, true, false, true, false],
                                   "other": {"width": 1, "height": 2, "x": 3, "y": 4,
                                             "prev_x": 5, "prev_y": 6, "maximized": false,
                                             "visible": true, "decorated": false,
                                             "fullscreen": true, "extra": [1]}}  )"),
            (WindowStates{{"main", kSaved},
                          {"other", WindowRecord{1, 2, 3, 4, 5, 6, false, true, false, true}}}));
}

struct BadFile {
  const char* name;
  std::string text;
};

class ReadWindowStatesRejects : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReadWindowStatesRejects, TheWholeFile) {
  EXPECT_EQ(read_window_states(GetParam().text), std::nullopt);
}

std::string replaced(std::string_view from, std::string_view to) {
  std::string text = kSavedText;
  // Only the first match is changed. Every `from` must occur in kSavedText, since a missing one
  // gives npos and replace then throws std::out_of_range.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// 4294967296 is one past the largest 32-bit unsigned value and 2147483648 one past the largest
// 32-bit signed value, so width and x are held to those ranges.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWindowStatesRejects,
    ::testing::Values(
        BadFile{"missing_member", replaced(",\n    \"fullscreen\": false", "")},
        BadFile{"member_twice", replaced("\"x\": -10", "\"x\": -10, \"x\": 1")},
        BadFile{"label_twice", std::string(kSavedText).insert(1, R"("main": [], )")},
        BadFile{"negative_width", replaced("\"width\": 1280", "\"width\": -1")},
        BadFile{"width_over_u32", replaced("\"width\": 1280", "\"width\": 4294967296")},
        BadFile{"x_over_i32", replaced("\"x\": -10", "\"x\": 2147483648")},
        BadFile{"fraction", replaced("\"height\": 832", "\"height\": 832.5")},
        BadFile{"string_bool", replaced("\"visible\": false", "\"visible\": \"false\"")},
        BadFile{"short_array", R"({"main": [1, 2, 3, 4, 5, 6, true, true, true]})"},
        BadFile{"trailing_text", std::string(kSavedText) + " x"}, BadFile{"not_an_object", "[]"},
        BadFile{"record_not_object", R"({"main": 1})"}, BadFile{"not_json", "{"},
        BadFile{"empty", ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
