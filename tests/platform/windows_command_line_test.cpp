/*
 * Table-driven checks that split_windows_command_line splits text the way the Windows C runtime
 * builds argv. Blanks and tabs separate arguments, double quotes group blanks and are removed, and
 * backslashes are literal except in a run that ends at a quote.
 */
#include "platform/launching/windows_command_line.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

struct SplitCase {
  // Lets a failing row print as its name rather than as raw bytes.
  friend void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  const char* text;
  std::vector<std::string> arguments;
};

class WindowsCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WindowsCommandLine, SplitsLikeTheWindowsRuntime) {
  EXPECT_EQ(split_windows_command_line(GetParam().text), GetParam().arguments);
}

// Before a quote, 2n backslashes give n and the quote still acts, while 2n+1 give n and a literal
// quote; inside quotes a doubled quote gives one quote, and an unclosed quote runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, WindowsCommandLine,
    ::testing::Values(SplitCase{"empty", "", {}},
                      SplitCase{"blanks_and_tabs", "  a \t b  ", {"a", "b"}},
                      SplitCase{"quoted_blank",
                                R"(/i "/home/Ann Lee/x.msi" /passive)",
                                {"/i", "/home/Ann Lee/x.msi", "/passive"}},
                      SplitCase{"quotes_inside_argument",
                                R"(LAUNCHAPPARGS="--minimized")",
                                {"LAUNCHAPPARGS=--minimized"}},
                      SplitCase{"empty_quotes", R"(a "" b)", {"a", "", "b"}},
                      SplitCase{"doubled_quote_inside_quotes",
                                R"(LAUNCHAPPARGS="""two words""")",
                                {R"(LAUNCHAPPARGS="two words")"}},
                      SplitCase{
                          "backslashes_literal", R"(C:\dir\file.msi)", {R"(C:\dir\file.msi)"}},
                      SplitCase{"even_backslashes_before_quote", R"("a\\" b)", {R"(a\)", "b"}},
                      SplitCase{"odd_backslashes_before_quote", R"(a\"b)", {R"(a"b)"}},
                      SplitCase{"three_backslashes_before_quote", R"(a\\\"b)", {R"(a\"b)"}},
                      SplitCase{"unclosed_quote", R"("a b)", {"a b"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
