/*
 * Checks that SemanticVersion::parse accepts major.minor.patch with dot-separated pre-release and
 * build identifiers, writes it back unchanged, refuses malformed text, and that comparison follows
 * version precedence.
 */
#include "config/semantic_version.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

TEST(SemanticVersion, ParsesTheFullForm) {
  const auto version = SemanticVersion::parse("1.20.3-rc.1+build.7");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 20u);
  EXPECT_EQ(version->patch, 3u);
  EXPECT_EQ(version->pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(version->build, (std::vector<std::string>{"build", "7"}));
  EXPECT_EQ(version->to_string(), "1.20.3-rc.1+build.7");
}

TEST(SemanticVersion, RejectsMalformedTexts) {
  // Each text breaks one rule: too few or too many numeric parts, a prefix, a leading zero, a
  // non-numeric part, an empty or zero-led pre-release identifier, an empty build, a trailing
  // space, a sign, or a number too large.
  for (const char* text :
       {"", "0.2", "0.2.2.1", "v0.2.2", "00.2.2", "0.2.x", "0.2.2-", "0.2.2-a..b", "0.2.2-01",
        "0.2.2+", "0.2.2 ", "-1.0.0", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(SemanticVersion::parse(text)) << text;
  }
}

TEST(SemanticVersion, OrdersByPrecedence) {
  // Numeric identifiers compare as numbers (beta.2 before beta.11) and below words (alpha.1 before
  // alpha.beta). A shorter list ranks first, and a pre-release ranks below its release.
  const char* ascending[] = {"0.2.1",        "0.2.2-alpha",   "0.2.2-alpha.1", "0.2.2-alpha.beta",
                             "0.2.2-beta.2", "0.2.2-beta.11", "0.2.2-rc.1",    "0.2.2",
                             "0.2.10",       "0.10.0",        "1.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(*SemanticVersion::parse(ascending[i]), *SemanticVersion::parse(ascending[i + 1]))
        << ascending[i] << " < " << ascending[i + 1];
  }
  // Build metadata takes no part in comparison, so these two are equal.
  EXPECT_EQ(*SemanticVersion::parse("0.2.2+a"), *SemanticVersion::parse("0.2.2+b"));
}

}  // namespace
}  // namespace larkspan
