#include "platform/launching/link_policy.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

TEST(LinkPolicy, OpensOnlyWebMailAndPhoneAddresses) {
  const char* openable[] = {
      "https://example.com",        "http://example.com/a?b=c#d", "https://user@example.com:8443/",
      "mailto:someone@example.com", "tel:+15551234567",
  };
  for (const char* address : openable) EXPECT_TRUE(is_openable_address(address)) << address;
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
      "https://exa mple.com",
      "https://example.com\n/bin/sh",
      "https://example.com\r\nX: y",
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
      // Hosts and ports the address reader refuses, as the access decision does.
      "https://exa%6Dple.com/",
      "https://[::1/",
      "https://example.com:99999/",
      "https://example.com:https/",
  };
  for (const char* address : refused) EXPECT_FALSE(is_openable_address(address)) << address;
}

}  // namespace
}  // namespace larkspan
