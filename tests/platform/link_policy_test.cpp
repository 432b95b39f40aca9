/*
 * Checks openable_address, which decides whether an address may go to the link handler and in what
 * form. In the cases shown, lower-case http, https, mailto and tel addresses pass unchanged when
 * already valid. Bytes a URI may not hold are percent-encoded as UTF-8, and well-formed escapes
 * are kept. Hosts beyond ASCII take their xn-- form, except in mailto, where they are only
 * encoded. Everything else is refused with one fixed message, and an address over
 * kMaxOpenableAddressBytes gets its own reason.
 */
#include "platform/launching/link_policy.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

// The address handed to the handler, or nothing when it is refused.
std::optional<std::string> opened(std::string_view address) {
  // Folds the result into an optional, so a refusal and an opened address compare the same way.
  auto openable = openable_address(address);
  if (!openable) return std::nullopt;
  return openable.value();
}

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
    // Each must come back byte for byte; delimiters such as [, ], (, ), $, ' and a second # are
    // left alone.
    EXPECT_EQ(opened(address), address) << address;
  }
}

TEST(LinkPolicy, EncodesWhatAPageKeepsRawButAUriMayNotHold) {
  // A host beyond ASCII is lowered and turned into its xn-- form, with ß kept rather than folded
  // to ss. A mail domain beyond ASCII is only percent-encoded.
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
      {"byte_0x80_inside_a_character", "https://example.com/a—b",
       "https://example.com/a%E2%80%94b"},
      {"escapes_kept_next_to_new_ones", "https://example.com/%7B|%7d",
       "https://example.com/%7B%7C%7d"},
      {"percent_that_starts_no_escape", "https://example.com/100%?off=%zz&end=%4",
       "https://example.com/100%25?off=%25zz&end=%254"},
      {"percent_at_the_end", "https://example.com/%", "https://example.com/%25"},
      {"percent_with_one_hex_digit", "https://example.com/%4z", "https://example.com/%254z"},
      {"mail_subject", "mailto:a@example.com?subject=Hi there|{x}",
       "mailto:a@example.com?subject=Hi%20there%7C%7Bx%7D"},
      {"phone_with_blanks", "tel:+1 555 1234", "tel:+1%20555%201234"},
      {"user_name", "https://us er@example.com/", "https://us%20er@example.com/"},
      // A host beyond ASCII takes the form a web view gives a link's address, so a page's
      // own call and a link it opens in a new window hand the handler one address.
      {"host_beyond_ascii", "https://bücher.example/", "https://xn--bcher-kva.example/"},
      {"host_beyond_ascii_mapped_to_lower_case", "http://BÜCHER.example",
       "http://xn--bcher-kva.example"},
      {"host_beyond_ascii_between_user_port_and_path", "https://jörg@bücher.example:8443/ü?q=ü#ü",
       "https://j%C3%B6rg@xn--bcher-kva.example:8443/%C3%BC?q=%C3%BC#%C3%BC"},
      {"sharp_s_kept_not_folded", "https://straße.example/", "https://xn--strae-oqa.example/"},
      {"mail_domain_beyond_ascii_escaped", "mailto:a@bücher.example",
       "mailto:a@b%C3%BCcher.example"},
  };
  // A % stays only before two hex digits of either case, as in %7d; any other % becomes %25, so
  // 100% gives 100%25 and %4z gives %254z. Blanks inside a path, query, user name or phone number
  // are encoded, while a blank around the address or inside a host is refused.
  for (const auto& c : cases) EXPECT_EQ(opened(c.address), c.opened) << c.name;
}

TEST(LinkPolicy, RefusesEverythingThatCouldRunAProgramOrOpenAFile) {
  // Scheme case matters here: HTTPS, Http and MAILTO are all refused. A host holding an escape, an
  // unclosed bracket, a port over 65535 or a named port is refused as well.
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
      // Hosts beyond ASCII that are no valid names: bytes that are not UTF-8, a joiner out of
      // its context, right-to-left letters mixed with left-to-right ones in one label, and
      "http://exa\xFFmple.com/",
      "https://a\u200Db.example/",
      "https://aא.example/",
      // Full-width delimiters that the mapping turns into ASCII ones.
      "https://a／b.example/",
      "https://a＠b.example/",
      "https://a：8080/",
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
  for (const char* address : refused) {
    auto openable = openable_address(address);
    ASSERT_FALSE(openable) << address;
    // Every refusal carries this one message, whichever rule the address broke.
    EXPECT_EQ(openable.error().message, "this address may not be opened") << address;
  }
}

TEST(LinkPolicy, RefusesAnAddressTooLongForTheHandlerWithAPlainReason) {
  // start is 20 bytes, so the padding makes the first address exactly kMaxOpenableAddressBytes
  // long and the second one byte more.
  const std::string start = "https://example.com/";
  const struct {
    const char* name;
    std::string address;
    bool opened;
  } cases[] = {
      {"at_the_limit", start + std::string(kMaxOpenableAddressBytes - start.size(), 'a'), true},
      {"one_byte_over", start + std::string(kMaxOpenableAddressBytes - start.size() + 1, 'a'),
       false},
      {"a_megabyte", start + std::string(1 << 20, 'a'), false},
      {"over_only_once_encoded", start + std::string(kMaxOpenableAddressBytes / 3, '|'), false},
  };
  // The last case is short as written, 20 bytes plus a third of the limit. Each bar becomes %7C,
  // three bytes, so the encoded address is at least the limit minus two plus 20, which is over it.
  // The length is judged after encoding.
  for (const auto& c : cases) {
    auto openable = openable_address(c.address);
    EXPECT_EQ(openable.ok(), c.opened) << c.name;
    if (!openable) {
      // Too long gets its own prefix, unlike the fixed refusal, and any text may follow that
      // prefix.
      EXPECT_TRUE(openable.error().message.starts_with("this address is too long to open: "))
          << c.name << ": " << openable.error().message;
    }
  }
}

}  // namespace
}  // namespace larkspan
