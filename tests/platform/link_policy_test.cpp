#include "platform/launching/link_policy.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

TEST(LinkPolicy, OpensWebMailAndPhoneAddressesAsWritten) {
  const char* openable[] = {
      "https://example.com",
      "http://example.com/a?b=c#d",
      "https://user@example.com:8443/",
      "mailto:someone@example.com",
      "tel:+15551234567",
      "https://example.com/a%20b?q=%7Bx%7D#%C3%A9",
      "https://example.com/[a]?b=(c)&d=!$'*+,;:@/?#frag#ment",
  };
  for (const std::string address : openable) {
    EXPECT_EQ(openable_address(address), address) << address;
  }
}

TEST(LinkPolicy, EncodesWhatAPageKeepsRawButAUriMayNotHold) {
  const struct {
    const char* name;
    const char* address;
    std::optional<std::string> opened;
  } cases[] = {
      {"bar_in_query", "https://fonts.example.com/css?family=Roboto|Open+Sans",
       "https://fonts.example.com/css?family=Roboto%7COpen+Sans"},
      {"braces_in_query", "https://example.com/list?filter={x}",
       "https://example.com/list?filter=%7Bx%7D"},
      {"caret_and_backtick", "https://example.com/a^b?c=`d`",
       "https://example.com/a%5Eb?c=%60d%60"},
      {"blank_quote_and_angle_brackets", "https://example.com/a b?q=\"<i>\"",
       "https://example.com/a%20b?q=%22%3Ci%3E%22"},
      {"non_ascii_as_utf8_bytes", "https://example.com/caf\xC3\xA9#\xE2\x82\xAC",
       "https://example.com/caf%C3%A9#%E2%82%AC"},
      {"escapes_kept_next_to_new_ones", "https://example.com/%7B|%7d",
       "https://example.com/%7B%7C%7d"},
      {"percent_that_starts_no_escape", "https://example.com/100%?off=%zz&end=%4",
       "https://example.com/100%25?off=%25zz&end=%254"},
      {"percent_at_the_end", "https://example.com/%", "https://example.com/%25"},
      {"mail_subject", "mailto:a@example.com?subject=Hi there|{x}",
       "mailto:a@example.com?subject=Hi%20there%7C%7Bx%7D"},
      {"phone_with_blanks", "tel:+1 555 1234", "tel:+1%20555%201234"},
      {"user_name", "https://us er@example.com/", "https://us%20er@example.com/"},
  };
  for (const auto& c : cases) EXPECT_EQ(openable_address(c.address), c.opened) << c.name;
}

TEST(LinkPolicy, RefusesEverythingThatCouldRunAProgramOrOpenAFile) {
  const char* refused[] = {
      "file:///etc/passwd",
      "file:///usr/share/applications/xterm.desktop",
      "/usr/share/applications/xterm.desktop",
      "xterm.desktop",
      "~/.local/share/applications/evil.desktop",
      "javascript:alert(1)",
      "data:text/html,<script>alert(1)</script>",
      "data:text/html;base64,PHNjcmlwdD4=",
      "smb://server/share",
      "sftp://host/file",
      "ftp://host/file",
      "vbscript:msgbox",
      "ssh://host",
      "HTTPS://example.com",
      "Http://example.com",
      "MAILTO:a@b.c",
      " https://example.com",
      "\thttps://example.com",
      "https://example.com ",
      "https://example.com/ ",
      "https://exa mple.com",
      "https://exa|mple.com/",
      "https://{example}.com/",
      "https://example.com\n/bin/sh",
      "https://example.com/\n--help",
      "https://example.com\r\nX: y",
      "https://example.com/a\\b",
      "https:/\\evil.com",
      "https:\\\\evil.com",
      "https:evil.com",
      "https://",
      "https:///path",
      "https://@",
      "https://:443/",
      "//example.com",
      "http://exa\xC3\xA9mple.com",
      "https://example.com/\x7F",
      "mailto:",
      "tel:",
      "",
      "about:blank",
      "larkspan://localhost/",
      "x-scheme-handler/https",
      "--help",
      "-e https://example.com",
      "https://example.com\" --new-window file:///etc",
      "https://example.com:80{/",
      // Hosts and ports the address reader refuses, as the access decision does.
      "https://exa%6Dple.com/",
      "https://[::1/",
      "https://example.com:99999/",
      "https://example.com:https/",
  };
  for (const char* address : refused) EXPECT_EQ(openable_address(address), std::nullopt) << address;
}

}  // namespace
}  // namespace larkspan
