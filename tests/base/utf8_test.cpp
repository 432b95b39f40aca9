/*
 * Tests the UTF-8 helpers: is_valid_utf8 and replace_invalid_utf8 on raw bytes,
 * replace_lone_surrogate_escapes on JSON text, and first_code_points on valid text.
 * replace_invalid_utf8 turns each maximal invalid prefix into one replacement sequence. A
 * well-started sequence cut off early therefore becomes one replacement, while bytes that cannot
 * begin or continue a valid sequence become one each.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

// The replacement sequence that each invalid run is turned into.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Utf8Case {
  const char* name;
  std::string_view bytes;
  bool valid;
  std::string replaced;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ValidatesAndReplacesEachMaximalInvalidPrefix) {
  const auto& row = GetParam();
  EXPECT_EQ(is_valid_utf8(row.bytes), row.valid);
  EXPECT_EQ(replace_invalid_utf8(row.bytes), row.replaced);
}

// A short name used to build the expected strings below by concatenation.
const std::string r(kReplacement);

// The overlong, surrogate and past-range rows give one replacement per byte, because the second
// byte already rules out any valid sequence. A cut-off three-byte start, followed by end of text
// or by an ASCII byte, gives one replacement for the whole prefix.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8,
    ::testing::Values(Utf8Case{"ascii", "icon.png", true, "icon.png"},
                      Utf8Case{"two_to_four_bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true,
                               "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                      Utf8Case{"overlong", "a\xC0\x80", false, "a" + r + r},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false, r + r + r},
                      Utf8Case{"past_last_code_point", "\xF4\x90\x80\x80", false, r + r + r + r},
                      Utf8Case{"truncated_at_end", "x\xE2\x82", false, "x" + r},
                      Utf8Case{"truncated_before_ascii", "\xE2\x82z", false, r + "z"},
                      Utf8Case{"lone_continuation", "\x80", false, r}),
    [](const auto& row) { return std::string(row.param.name); });

struct SurrogateCase {
  const char* name;
  std::string_view json;
  std::string_view repaired;
};

class LoneSurrogates : public ::testing::TestWithParam<SurrogateCase> {};

TEST_P(LoneSurrogates, BecomeTheReplacementCharacterAndPairsStay) {
  EXPECT_EQ(replace_lone_surrogate_escapes(GetParam().json), GetParam().repaired);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, LoneSurrogates,
    ::testing::Values(
        SurrogateCase{"high_before_quote", R"(["Buy \ud83c"])", R"(["Buy \ufffd"])"},
        SurrogateCase{"low_alone", R"(["\udf4e!"])", R"(["\ufffd!"])"},
        SurrogateCase{"pair_stays", R"(["\ud83c\udf4e"])", R"(["\ud83c\udf4e"])"},
        SurrogateCase{"upper_case_pair_stays", R"(["\uD83C\uDF4E"])", R"(["\uD83C\uDF4E"])"},
        SurrogateCase{"pair_reversed", R"(["\udf4e\ud83c"])", R"(["\ufffd\ufffd"])"},
        SurrogateCase{"two_highs", R"(["\ud83c\ud83c\udf4e"])", R"(["\ufffd\ud83c\udf4e"])"},
        SurrogateCase{"high_before_other_escape", R"(["\ud800\u0041"])", R"(["\ufffd\u0041"])"},
        SurrogateCase{"in_a_member_name", R"({"\udbff":1})", R"({"\ufffd":1})"},
        SurrogateCase{"escaped_backslash_then_u", R"(["\\ud800"])", R"(["\\ud800"])"},
        SurrogateCase{"other_escapes_stay", R"(["\"\n\u00e9\/"])", R"(["\"\n\u00e9\/"])"},
        SurrogateCase{"short_escape_left_to_the_reader", R"(["\ud8"])", R"(["\ud8"])"},
        SurrogateCase{"backslash_at_end", "\"\\", "\"\\"}),
    [](const auto& row) { return std::string(row.param.name); });

// count is in code points; piece is the expected prefix in bytes.
struct PrefixCase {
  const char* name;
  std::string_view text;
  std::size_t count;
  std::string_view piece;
};

class FirstCodePoints : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(FirstCodePoints, AreCutBetweenSequencesOnly) {
  EXPECT_EQ(first_code_points(GetParam().text, GetParam().count), GetParam().piece);
}

// A multi-byte sequence is kept or dropped whole. Asking for more code points than exist returns
// the whole text, and 0 returns empty.
INSTANTIATE_TEST_SUITE_P(Pieces, FirstCodePoints,
                         ::testing::Values(PrefixCase{"shorter_than_count", "abc", 5, "abc"},
                                           PrefixCase{"exactly_count", "abc", 3, "abc"},
                                           PrefixCase{"ascii_cut", "abcdef", 2, "ab"},
                                           PrefixCase{"three_byte_points",
                                                      "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2,
                                                      "\xE2\x82\xAC\xE2\x82\xAC"},
                                           PrefixCase{"four_byte_point_whole", "\xF0\x9F\x98\x80z",
                                                      1, "\xF0\x9F\x98\x80"},
                                           PrefixCase{"none", "abc", 0, ""}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
