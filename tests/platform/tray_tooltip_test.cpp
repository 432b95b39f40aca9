/*
 * Checks, case by case, that cut_to_utf16_units keeps the longest prefix of a UTF-8 string whose
 * length in UTF-16 units stays within the limit, never splitting a character.
 */
#include "platform/tray/tray_tooltip.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

struct CutCase {
  const char* name;
  std::string text;
  std::size_t units;
  std::string cut;
};

class CutToUtf16Units : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutToUtf16Units, KeepsWholeCharactersWithinTheLimit) {
  EXPECT_EQ(cut_to_utf16_units(GetParam().text, GetParam().units), GetParam().cut);
}

// For pair_straddling_cut, "ab" is two units and the pair would bring it to four, over the limit
// of three; for pair_fits, "a" and the pair make exactly three, so only "z" is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutToUtf16Units,
    ::testing::Values(CutCase{"short", "Larkspan", 127, "Larkspan"},
                      CutCase{"ascii_at_limit", std::string(128, 'a'), 127, std::string(127, 'a')},
                      // Three UTF-8 bytes, one unit each.
                      CutCase{"bmp_counts_one_unit", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 2,
                              "\xe2\x82\xac\xe2\x82\xac"},
                      // A character outside the BMP is two units and is not split.
                      CutCase{"pair_straddling_cut", "ab\xf0\x9f\x98\x80", 3, "ab"},
                      CutCase{"pair_fits", "a\xf0\x9f\x98\x80z", 3, "a\xf0\x9f\x98\x80"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
