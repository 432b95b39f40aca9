/*
 * Tests SemanticVersion::parse, to_string, equality and compare_precedence. Each valid text must
 * print back exactly as given, so parsing keeps every part, including build identifiers with
 * leading zeros; invalid texts give an empty optional. Order rows check compare_precedence in both
 * directions through the sign of its result. As tested here, build identifiers both separate equal
 * versions and break the last precedence tie.
 */
#include "base/semantic_version.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

// valid says whether parse must succeed; name only labels the row.
struct ParseCase {
  friend void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  const char* text;
  bool valid;
};

class SemanticVersionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SemanticVersionParse, AcceptsOnlyValidTextsAndPrintsThemBack) {
  const auto& c = GetParam();
  const auto version = SemanticVersion::parse(c.text);
  ASSERT_EQ(version.has_value(), c.valid);
  if (version) {
    EXPECT_EQ(version->to_string(), c.text);
  }
}

// Leading zeros are refused in numeric parts and numeric pre-release identifiers but kept in build
// identifiers. Empty identifiers, an underscore, a leading v or blank, a missing or extra part,
// and a number one past the largest 64-bit unsigned value all fail.
INSTANTIATE_TEST_SUITE_P(Texts, SemanticVersionParse,
                         ::testing::Values(ParseCase{"plain", "0.2.2", true},
                                           ParseCase{"pre_release", "0.3.0-beta.1", true},
                                           ParseCase{"pre_release_with_dash", "1.0.0-x-y.7", true},
                                           ParseCase{"build", "0.2.2+2", true},
                                           ParseCase{"build_with_leading_zero", "1.0.0+001", true},
                                           ParseCase{"both", "1.2.3-rc.1+build.5", true},
                                           ParseCase{"leading_v", "v0.2.3", false},
                                           ParseCase{"two_parts", "1.2", false},
                                           ParseCase{"four_parts", "1.2.3.4", false},
                                           ParseCase{"leading_zero", "01.2.3", false},
                                           ParseCase{"pre_release_leading_zero", "1.2.3-01", false},
                                           ParseCase{"empty_pre_release", "1.2.3-", false},
                                           ParseCase{"empty_identifier", "1.2.3-a..b", false},
                                           ParseCase{"empty_build", "1.2.3+", false},
                                           ParseCase{"bad_character", "1.2.3-a_b", false},
                                           ParseCase{"overflow", "18446744073709551616.0.0", false},
                                           ParseCase{"blank", " 1.2.3", false}),
                         [](const auto& row) { return std::string(row.param.name); });

struct OrderCase {
  friend void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  const char* lower;
  const char* higher;
};

class SemanticVersionOrder : public ::testing::TestWithParam<OrderCase> {};

// Both argument orders are checked, so a comparison that ignored order or returned 0 would fail.
TEST_P(SemanticVersionOrder, OrdersByPrecedence) {
  const auto lower = SemanticVersion::parse(GetParam().lower).value();
  const auto higher = SemanticVersion::parse(GetParam().higher).value();
  EXPECT_TRUE(compare_precedence(lower, higher) < 0);
  EXPECT_TRUE(compare_precedence(higher, lower) > 0);
}

// Numbers compare by value, so 10 beats 9 and 11 beats 2. A numeric identifier ranks below an
// alphanumeric one, and alphanumerics compare by ASCII, so Beta sorts before alpha. A longer list
// wins when all shared identifiers tie, a pre-release ranks below its release, and build only
// decides once everything else ties.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SemanticVersionOrder,
    ::testing::Values(OrderCase{"patch", "0.2.2", "0.2.3"},
                      OrderCase{"numbers_not_text", "0.2.9", "0.2.10"},
                      OrderCase{"minor_over_patch", "0.2.99", "0.3.0-beta.1"},
                      OrderCase{"release_over_pre_release", "0.2.2-rc.1", "0.2.2"},
                      OrderCase{"build_is_last_tie_break", "0.2.2", "0.2.2+2"},
                      OrderCase{"numeric_below_alphanumeric", "1.0.0-1", "1.0.0-alpha"},
                      OrderCase{"numeric_identifiers_by_value", "1.0.0-beta.2", "1.0.0-beta.11"},
                      OrderCase{"ascii_order", "1.0.0-Beta", "1.0.0-alpha"},
                      OrderCase{"longer_list_greater", "1.0.0-alpha", "1.0.0-alpha.1"},
                      OrderCase{"pre_release_before_build", "1.0.0-rc.1+9", "1.0.0-rc.2"}),
    [](const auto& row) { return std::string(row.param.name); });

// Equality includes build, so +b and +c differ although the rest matches; the same text twice
// compares as 0.
TEST(SemanticVersionEquality, ComparesEveryPartIncludingBuild) {
  EXPECT_EQ(SemanticVersion::parse("1.2.3-a+b"), SemanticVersion::parse("1.2.3-a+b"));
  EXPECT_NE(SemanticVersion::parse("1.2.3+b"), SemanticVersion::parse("1.2.3+c"));
  EXPECT_TRUE(compare_precedence(SemanticVersion::parse("1.2.3").value(),
                                 SemanticVersion::parse("1.2.3").value()) == 0);
}

}  // namespace
}  // namespace larkspan
