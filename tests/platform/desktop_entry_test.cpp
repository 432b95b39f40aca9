#include "platform/login_start/desktop_entry.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

struct QuoteCase {
  const char* name;
  const char* argument;
  const char* quoted;
};

class QuoteExecArgument : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteExecArgument, QuotesOnlyWhatTheLauncherWouldSplitOrExpand) {
  EXPECT_EQ(quote_exec_argument(GetParam().argument), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteExecArgument,
    ::testing::Values(QuoteCase{"plain", "/usr/bin/larkspan", "/usr/bin/larkspan"},
                      QuoteCase{"option", "--minimized", "--minimized"},
                      QuoteCase{"blank", "/opt/My Apps/larkspan", "\"/opt/My Apps/larkspan\""},
                      QuoteCase{"escaped_in_quotes", "/a\"b`c$d\\e", "\"/a\\\"b\\`c\\$d\\\\e\""},
                      QuoteCase{"percent_plain", "/a%b", "/a%%b"},
                      QuoteCase{"percent_quoted", "/a b%u", "\"/a b%%u\""},
                      QuoteCase{"empty", "", "\"\""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AutostartEntry, ExecLineIsEscapedAgainAsAStringValue) {
  // The backslash in the path is escaped once inside the quotes, giving two. Each of those is
  // doubled again as a string value, giving four in the file.
  EXPECT_EQ(autostart_entry("Larkspan", "/opt/a b\\c/larkspan", {"--minimized"}),
            "[Desktop Entry]\nType=Application\nName=Larkspan\n"
            "Exec=\"/opt/a b\\\\\\\\c/larkspan\" --minimized\n"
            "X-GNOME-Autostart-enabled=true\n");
}

TEST(AutostartEntry, LineBreakInPathCannotStartANewKey) {
  auto entry = autostart_entry("Larkspan", "/tmp/x\nExec=evil", {});
  // The newline must not reach the file raw, where it would end the Exec line and start a key of
  // its own.
  EXPECT_EQ(entry.find("\nExec=evil"), std::string::npos);
}

}  // namespace
}  // namespace larkspan
