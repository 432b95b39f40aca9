/*
 * Tests that replace_all rewrites each match of from in place, scanning left to right and resuming
 * after each inserted replacement, so matches inside the replacement or formed by a removal are
 * not replaced again.
 */
#include "base/replace_all.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

struct ReplaceCase {
  const char* name;
  std::string text;
  std::string_view from;
  std::string_view to;
  std::string replaced;
};

class ReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAll, ReplacesEveryOccurrenceOnce) {
  std::string text = GetParam().text;
  replace_all(text, GetParam().from, GetParam().to);
  EXPECT_EQ(text, GetParam().replaced);
}

// In aabb, removing the ab at offset 1 leaves a new ab, which is kept because scanning resumes
// after the removed match.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceAll,
    ::testing::Values(ReplaceCase{"adjacent_and_at_both_ends", "{{a}}{{a}}x{{a}}", "{{a}}", "1",
                                  "11x1"},
                      ReplaceCase{"replacement_holds_the_pattern", "say \"hi\"", "\"", "\"\"\"\"",
                                  "say \"\"\"\"hi\"\"\"\""},
                      ReplaceCase{"joined_by_a_removal_is_not_read_again", "aabb", "ab", "", "ab"},
                      ReplaceCase{"absent", "text", "{{a}}", "1", "text"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
