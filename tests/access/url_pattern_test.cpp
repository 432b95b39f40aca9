/*
 * Tests UrlPattern matching of read URLs, GlobPattern matching of labels, and what each compile
 * refuses. For URLs, scheme and host must match, with the pattern's host case-folded. A "*" port
 * accepts any port or none, while a pattern without a port accepts only the default. A missing
 * path acts as "*", a star spans dots and slashes, the query compares literally, and user info in
 * the URL is ignored. Globs match the whole label, case-sensitively.
 */
#include "access/url_pattern.h"

#include <gtest/gtest.h>

#include "access/glob_pattern.h"
#include "base/url.h"

namespace larkspan {
namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  const char* url;
  bool matches;
};

// Names the row in test output.
void PrintTo(const MatchCase& row, std::ostream* out) {
  *out << row.name;
}

class UrlPatternMatch : public ::testing::TestWithParam<MatchCase> {};

// The pattern must compile and the URL must be read first, so a false result always comes from
// matches and never from a parse failure.
TEST_P(UrlPatternMatch, Decides) {
  const auto& c = GetParam();
  const auto pattern = UrlPattern::compile(c.pattern);
  ASSERT_TRUE(pattern) << c.pattern;
  const auto url = read_url(c.url);
  ASSERT_TRUE(url) << c.url;
  EXPECT_EQ(pattern->matches(*url), c.matches);
}

// kServer has no port, so it admits only https on the default port; kLocalhost admits any port
// over http.
constexpr const char* kServer = "https://app.vantorel.in/*";
constexpr const char* kLocalhost = "http://localhost:*/*";

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPatternMatch,
    ::testing::Values(
        MatchCase{"server_origin", kServer, "https://app.vantorel.in", true},
        MatchCase{"server_deep_path_query_fragment", kServer, "https://app.vantorel.in/a/b?c=d#e",
                  true},
        MatchCase{"server_default_port_spelled", kServer, "https://app.vantorel.in:443/", true},
        MatchCase{"server_other_port", kServer, "https://app.vantorel.in:8443/", false},
        MatchCase{"server_over_http", kServer, "http://app.vantorel.in/", false},
        MatchCase{"server_subdomain", kServer, "https://x.app.vantorel.in/", false},
        MatchCase{"server_suffix_host", kServer, "https://app.vantorel.in.evil.example/", false},
        MatchCase{"server_user_matches_anything", kServer, "https://u:p@app.vantorel.in/", true},
        MatchCase{"localhost_no_port", kLocalhost, "http://localhost", true},
        MatchCase{"localhost_any_port", kLocalhost, "http://localhost:5173/app?x", true},
        MatchCase{"localhost_https", kLocalhost, "https://localhost:5173/", false},
        MatchCase{"localhost_loopback_number", kLocalhost, "http://127.0.0.1:5173/", false},
        MatchCase{"localhost_other_host", kLocalhost, "http://localhost.evil.example/", false},
        MatchCase{"no_port_pattern_rejects_port", "http://localhost/*", "http://localhost:8080/",
                  false},
        MatchCase{"absent_path_is_star", "https://a.example", "https://a.example/deep/path", true},
        MatchCase{"literal_path", "https://a.example/app", "https://a.example/app", true},
        MatchCase{"literal_path_other", "https://a.example/app", "https://a.example/apps", false},
        MatchCase{"star_spans_slashes", "https://a.example/a*z", "https://a.example/a/b/z", true},
        MatchCase{"star_inside_host", "https://*.example/*", "https://a.b.example/", true},
        MatchCase{"literal_query", "https://a.example/*?x=1", "https://a.example/p?x=2", false},
        MatchCase{"escaped_star_is_literal", "https://a.example/\\*", "https://a.example/x", false},
        MatchCase{"pattern_host_case_folded", "https://A.EXAMPLE/*", "https://a.example/", true}),
    [](const auto& row) { return std::string(row.param.name); });

// Refused: a pattern without a scheme separator, path parameters or groups written with ':', '('
// or '{', user info in the pattern, and a trailing lone backslash.
TEST(UrlPatternCompile, RejectsWhatItCannotRead) {
  for (const char* text : {"app.vantorel.in/*", "https:app.vantorel.in", "https://a.example/:id",
                           "https://a.example/(\\d+)", "https://a.example/{x}?",
                           "https://u@a.example/*", "https://a.example/x\\"}) {
    EXPECT_FALSE(UrlPattern::compile(text)) << text;
  }
}

struct GlobCase {
  const char* name;
  const char* pattern;
  const char* label;
  bool matches;
};

// Names the row in test output.
void PrintTo(const GlobCase& row, std::ostream* out) {
  *out << row.name;
}

class GlobMatch : public ::testing::TestWithParam<GlobCase> {};

// A match must cover the whole label: "main" rejects both "main2" and "xmain".
TEST_P(GlobMatch, MatchesWholeLabel) {
  const auto& c = GetParam();
  const auto glob = GlobPattern::compile(c.pattern);
  ASSERT_TRUE(glob);
  EXPECT_EQ(glob->matches(c.label), c.matches);
}

// The star crosses '/' and backtracks. '?' takes one character, "[!...]" negates a set, and a
// backslash makes the next character literal.
INSTANTIATE_TEST_SUITE_P(Cases, GlobMatch,
                         ::testing::Values(GlobCase{"exact", "main", "main", true},
                                           GlobCase{"other_case", "main", "Main", false},
                                           GlobCase{"prefix_only", "main", "main2", false},
                                           GlobCase{"suffix_only", "main", "xmain", false},
                                           GlobCase{"empty_label", "main", "", false},
                                           GlobCase{"star", "win-*", "win-a/b", true},
                                           GlobCase{"star_backtracks", "*a*b", "xaxxab", true},
                                           GlobCase{"question", "m?in", "main", true},
                                           GlobCase{"set", "[mn]ain", "nain", true},
                                           GlobCase{"range", "w[0-9]", "w7", true},
                                           GlobCase{"negated_set", "w[!0-9]", "w7", false},
                                           GlobCase{"escaped_star", "a\\*", "ab", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Both an unclosed '[' and a backslash with nothing after it make compile return nothing.
TEST(GlobCompile, RejectsUnclosedSetAndTrailingEscape) {
  EXPECT_FALSE(GlobPattern::compile("ma[in"));
  EXPECT_FALSE(GlobPattern::compile("main\\"));
}

}  // namespace
}  // namespace larkspan
