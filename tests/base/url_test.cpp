/*
 * Tests read_url and origin_of. read_url splits a text into scheme, host, optional port, path,
 * user, password, query and fragment. It lower-cases scheme and host but not path, gives a bare
 * origin the path /, and drops a port that is empty or the scheme's default, as 443 is for https;
 * unreadable texts give an empty optional. origin_of compares scheme, host and port only, and
 * gives nullopt for texts without a readable host.
 */
#include "base/url.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

// The defaults fill the component fields of unreadable rows, which return before those fields are
// compared.
struct ReadCase {
  const char* name;
  const char* text;
  bool readable;
  const char* scheme = "";
  const char* host = "";
  int port = -1;  // -1: none
  const char* path = "";
};

// Names the row in test output.
void PrintTo(const ReadCase& row, std::ostream* out) {
  *out << row.name;
}

class ReadUrl : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadUrl, SplitsComponents) {
  const auto& c = GetParam();
  const auto url = read_url(c.text);
  ASSERT_EQ(url.has_value(), c.readable);
  if (!url) return;
  EXPECT_EQ(url->scheme, c.scheme);
  EXPECT_EQ(url->host, c.host);
  // An absent port is mapped to -1 so it can be compared with the row.
  EXPECT_EQ(url->port ? int{*url->port} : -1, c.port);
  EXPECT_EQ(url->path, c.path);
}

// A host must follow //, and a port must be digits no greater than 65535. A blank or a control
// byte anywhere refuses the text, and an IPv6 literal keeps its brackets in host.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUrl,
    ::testing::Values(
        ReadCase{"origin_gets_root_path", "https://app.vantorel.in", true, "https",
                 "app.vantorel.in", -1, "/"},
        ReadCase{"default_port_is_none", "https://app.vantorel.in:443/app", true, "https",
                 "app.vantorel.in", -1, "/app"},
        ReadCase{"other_port_kept", "http://localhost:5173/x/y", true, "http", "localhost", 5173,
                 "/x/y"},
        ReadCase{"empty_port_is_none", "http://localhost:/", true, "http", "localhost", -1, "/"},
        ReadCase{"case_folded", "HTTP://LocalHost/A", true, "http", "localhost", -1, "/A"},
        ReadCase{"custom_scheme", "larkspan://localhost/index.html", true, "larkspan", "localhost",
                 -1, "/index.html"},
        ReadCase{"ipv6_literal", "http://[::1]:8080/", true, "http", "[::1]", 8080, "/"},
        ReadCase{"null_origin", "null", false}, ReadCase{"empty", "", false},
        ReadCase{"no_scheme", "//app.vantorel.in/", false},
        ReadCase{"http_without_slashes", "http:app.vantorel.in", false},
        ReadCase{"http_without_host", "http:///x", false},
        ReadCase{"port_not_numeric", "http://localhost:80a/", false},
        ReadCase{"port_too_large", "http://localhost:65536/", false},
        ReadCase{"blank_inside", "http://local host/", false},
        ReadCase{"control_byte", "http://localhost/\n", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReadUrl, KeepsUserQueryAndFragment) {
  const auto url = read_url("https://ann:pw@app.vantorel.in/app?a=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->username, "ann");
  EXPECT_EQ(url->password, "pw");
  EXPECT_EQ(url->query, "a=1");
  EXPECT_EQ(url->fragment, "top");
}

// Path, query and fragment are ignored. A different host spelling for the same machine, a
// different port or a different scheme gives a different origin.
TEST(Origin, ComparesSchemeHostAndPort) {
  EXPECT_EQ(origin_of("larkspan://localhost/"), origin_of("larkspan://localhost/icon.png?x#y"));
  EXPECT_EQ(origin_of("http://localhost:47831/app"), origin_of("http://localhost:47831/"));
  EXPECT_NE(origin_of("http://localhost:47831/"), origin_of("http://127.0.0.1:47831/"));
  EXPECT_NE(origin_of("http://localhost:47831/"), origin_of("http://localhost:47832/"));
  EXPECT_NE(origin_of("http://localhost/"), origin_of("https://localhost/"));
  for (const char* none : {"about:blank", "", "data:text/html,x", "not a url"}) {
    EXPECT_EQ(origin_of(none), std::nullopt) << none;
  }
}

}  // namespace
}  // namespace larkspan
