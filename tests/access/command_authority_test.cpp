/*
 * Tests the command access decision. admit_call takes a call's command key, its call key, the
 * caller's URL, the window label and the web-view label, and returns an Admission: dropped for a
 * wrong call key, refused, or routed to a named service or to the dispatcher. Parameterized rows
 * run every key of the built-in grant table against callers that must be admitted and callers that
 * must be refused. Other tests pin the refusal and not-found texts, the split of a "plugin:" key
 * into service and command, the channel fetch key that skips the table, and how wrong call keys
 * are reported. Custom tables passed to decide_access show grant order and web-view label
 * matching.
 */
#include "access/command_authority.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/page_channel/caller_url.h"
#include "support/built_in_authority.h"

namespace larkspan {
namespace {

using testing::kRunKey;

// Every test except the custom-table ones decides against the built-in authority from the test
// support helpers.
const CommandAuthority& authority() {
  return testing::built_in_authority();
}

// The window and the web-view label are both set to `window`. Leaving call_key at kRunKey passes
// the key check, so the outcome rests on the grant decision alone.
Admission call(std::string_view key, std::string_view caller_url, std::string_view window = "main",
               std::string_view call_key = kRunKey) {
  return admit_call(authority(), {key, call_key, caller_url, window, window}, kRunKey);
}

// Lists every command key of the built-in table in the table's iteration order, so each
// parameterized row covers all of them.
std::vector<std::string> table_keys() {
  std::vector<std::string> keys;
  for (const auto& [key, grants] : authority().grants()) keys.push_back(key);
  return keys;
}

// A row without `shown` feeds its URL straight to the decision. A row with `shown` tests the
// channel's origin check together with the access decision.
struct CallerCase {
  const char* name;
  const char* caller_url;
  const char* window;
  // A page call: the address of the document the web view shows while the page reports
  // `caller_url`. The channel passes the reported address on only when the two share an origin.
  const char* shown = nullptr;
};

// The reported address reaches the decision only through caller_url, just as for a real page call,
// so a mismatch with the shown document changes what is decided on.
std::string channel_caller_url(const CallerCase& c) {
  return c.shown == nullptr ? c.caller_url : caller_url(c.shown, c.caller_url);
}

// Names the row in test output.
void PrintTo(const CallerCase& row, std::ostream* out) {
  *out << row.name;
}

// An admitted caller must be let through for every key the table holds, with no exceptions.
class AdmittedCaller : public ::testing::TestWithParam<CallerCase> {};

TEST_P(AdmittedCaller, MayCallEveryKeyOfTheTable) {
  const auto& c = GetParam();
  for (const auto& key : table_keys()) {
    const auto admission = call(key, channel_caller_url(c), c.window);
    // "plugin:" keys are routed to a service and bare names such as "set_reminders" to the
    // dispatcher.
    const auto expected =
        key.starts_with("plugin:") ? Admission::Kind::to_service : Admission::Kind::to_dispatcher;
    EXPECT_EQ(admission.kind, expected) << key << ": " << admission.text;
    // Only "plugin:event|" keys carry two matching grants; every other key carries exactly one.
    EXPECT_EQ(admission.grants.size(), key.starts_with("plugin:event|") ? 2u : 1u) << key;
  }
}

// Admitted: the embedded scheme on localhost without a port, the embedded host over http or https
// with a port, the application server over https on its default port with any path, query or
// fragment, and plain-http localhost with or without a port, all in the window labelled exactly
// "main". Shown-address rows check that letter case and spelled-out default ports compare alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdmittedCaller,
    ::testing::Values(
        CallerCase{"embedded_page", "larkspan://localhost/index.html", "main"},
        CallerCase{"embedded_http_host", "http://larkspan.localhost/", "main"},
        CallerCase{"embedded_https_host_any_port", "https://larkspan.localhost:9000/x", "main"},
        CallerCase{"server_origin_header", "https://app.vantorel.in", "main"},
        CallerCase{"server_page", "https://app.vantorel.in:443/app?list=1#today", "main"},
        CallerCase{"localhost_no_port", "http://localhost", "main"},
        CallerCase{"localhost_dev_port", "http://localhost:5173/app", "main"},
        // Spellings of the shown page's own origin: the origin check and the access decision
        // read them alike.
        CallerCase{"reported_host_in_upper_case", "http://LOCALHOST:5173/app", "main",
                   "http://localhost:5173/"},
        CallerCase{"reported_default_port_spelled_out", "https://app.vantorel.in:443/app", "main",
                   "https://app.vantorel.in/"},
        CallerCase{"shown_default_port_spelled_out", "http://localhost/app", "main",
                   "http://localhost:80/"},
        CallerCase{"embedded_host_in_upper_case", "larkspan://LOCALHOST/index.html", "main",
                   "larkspan://localhost/"},
        CallerCase{"embedded_http_host_in_upper_case", "http://LARKSPAN.localhost/", "main",
                   "http://larkspan.localhost/"}),
    [](const auto& row) { return std::string(row.param.name); });

// Every refusal names the key as sent, in the text "Command <key> not allowed by ACL".
class RefusedCaller : public ::testing::TestWithParam<CallerCase> {};

TEST_P(RefusedCaller, IsRefusedForEveryKeyWithTheKeyNamed) {
  const auto& c = GetParam();
  for (const auto& key : table_keys()) {
    const auto admission = call(key, channel_caller_url(c), c.window);
    EXPECT_EQ(admission.kind, Admission::Kind::refused) << key;
    EXPECT_EQ(admission.text, "Command " + key + " not allowed by ACL");
  }
}

// Refused: any window label other than exactly "main", because labels compare case-sensitively and
// in full. Also refused are https on localhost, numeric loopback addresses, the server host over
// http, on another port or as the start of a longer host, the embedded scheme with a port, other
// sites, unreadable or empty URLs, and reports over a shown document of another origin or one the
// decision cannot read.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCaller,
    ::testing::Values(CallerCase{"second_window_local", "larkspan://localhost/", "settings"},
                      CallerCase{"second_window_server", "https://app.vantorel.in", "settings"},
                      CallerCase{"main_in_other_case", "https://app.vantorel.in", "Main"},
                      CallerCase{"main_with_suffix", "http://localhost:5173", "main2"},
                      CallerCase{"https_on_localhost", "https://localhost:5173/", "main"},
                      CallerCase{"numeric_loopback", "http://127.0.0.1:5173/", "main"},
                      CallerCase{"ipv6_loopback", "http://[::1]:5173/", "main"},
                      CallerCase{"server_host_over_http", "http://app.vantorel.in/", "main"},
                      CallerCase{"server_host_other_port", "https://app.vantorel.in:8443/", "main"},
                      CallerCase{"server_lookalike_host", "https://app.vantorel.in.evil.example/",
                                 "main"},
                      CallerCase{"embedded_scheme_with_port", "larkspan://localhost:8080/", "main"},
                      CallerCase{"other_site", "https://evil.example/", "main"},
                      CallerCase{"unreadable_url", "null", "main"},
                      CallerCase{"empty_url", "", "main"},
                      CallerCase{"reported_over_another_origin", "http://localhost:5173/", "main",
                                 "https://evil.example/"},
                      // A shown address the access decision could not read gives the page's
                      // own report no origin to be checked against.
                      CallerCase{"shown_host_percent_encoded", "http://localhost:5173/", "main",
                                 "http://l%6Fcalhost:5173/"},
                      CallerCase{"shown_server_host_percent_encoded", "https://app.vantorel.in/",
                                 "main", "https://app%2evantorel.in/"},
                      CallerCase{"shown_line_break_in_path", "http://localhost:5173/", "main",
                                 "http://localhost:5173/\n"},
                      CallerCase{"shown_tab_in_path", "http://localhost:5173/", "main",
                                 "http://localhost:5173/a\tb"},
                      CallerCase{"shown_port_with_leading_zeros", "http://localhost:5173/", "main",
                                 "http://localhost:005173/"}),
    [](const auto& row) { return std::string(row.param.name); });

// Keys missing from the table get the same refusal text as granted keys with a disallowed caller.
// The text names the key exactly as sent, with no trimming or case folding.
TEST(AccessDecision, RefusesKeysOutsideTheTableWithTheKeyAsSent) {
  for (const char* key :
       {"plugin:updater|check", "plugin:shell|execute", "plugin:window|close",
        "plugin:window|start_dragging", "plugin:app|exit", "plugin:autostart|enable",
        "plugin:global-shortcut|register", "plugin:window-state|save_window_state",
        "plugin:webview|create_webview_window",
        // Letter case and trailing blanks never reach the not-found answer.
        "plugin:window|Hide", "Plugin:window|hide", "plugin:window|hide ", "set_reminders ",
        "Set_reminders", "set_reminder", "shell_capability", "", "plugin:"}) {
    // The server origin in window "main" is admitted for table keys, so any refusal here comes
    // from the key alone.
    const auto admission = call(key, "https://app.vantorel.in");
    EXPECT_EQ(admission.kind, Admission::Kind::refused) << key;
    EXPECT_EQ(admission.text, refusal_text(key));
  }
}

// For a localhost caller both grants of the listen key match, each carrying the localhost URL
// pattern. The result holds every matching grant, not just the first.
TEST(AccessDecision, ReturnsTheMatchingGrantsInTableOrder) {
  const auto origin = classify_caller("http://localhost:3000/");
  const auto grants = decide_access(authority(), "plugin:event|listen", "main", "main", origin);
  ASSERT_TRUE(grants);
  ASSERT_EQ(grants->size(), 2u);
  for (const auto& grant : *grants) {
    ASSERT_TRUE(grant.origin.url_pattern);
    EXPECT_EQ(grant.origin.url_pattern->text(), "http://localhost:*/*");
  }
}

TEST(AccessDecision, WebViewLabelAloneCanMatchAGrant) {
  // The tables only name windows; a grant with a web-view pattern admits by that label too.
  GrantTable table;
  // The single grant is for local callers, with no window patterns, one web-view pattern "panel-*"
  // and no last field.
  table["plugin:window|hide"] = {CommandGrant{
      {CallerOrigin::Kind::local, nullptr}, {}, {*GlobPattern::compile("panel-*")}, std::nullopt}};
  const CommandAuthority custom({}, std::move(table));
  const auto local = classify_caller("larkspan://localhost/");
  // "panel-1" admits only in the web-view position. As a window label it matches nothing, because
  // the grant lists no window patterns.
  EXPECT_TRUE(decide_access(custom, "plugin:window|hide", "other", "panel-1", local));
  EXPECT_FALSE(decide_access(custom, "plugin:window|hide", "panel-1", "other", local));
}

// One row: a key granted alone, with the kind, service and command its admission must report.
struct SplitCase {
  const char* name;
  const char* key;
  Admission::Kind kind;
  const char* service;
  const char* command;
};

// Names the row in test output.
void PrintTo(const SplitCase& row, std::ostream* out) {
  *out << row.name;
}

class AdmittedKeySplit : public ::testing::TestWithParam<SplitCase> {};

// Each key gets its own table with one grant for local callers in window "main", so the result
// depends only on how the key is split.
TEST_P(AdmittedKeySplit, NamesServiceAndCommand) {
  const auto& c = GetParam();
  GrantTable table;
  table[c.key] = {CommandGrant{
      {CallerOrigin::Kind::local, nullptr}, {*GlobPattern::compile("main")}, {}, std::nullopt}};
  const CommandAuthority custom({}, std::move(table));
  const auto admission =
      admit_call(custom, {c.key, kRunKey, "larkspan://localhost/", "main", "main"}, kRunKey);
  EXPECT_EQ(admission.kind, c.kind);
  EXPECT_EQ(admission.service, c.service);
  EXPECT_EQ(admission.command, c.command);
}

// The service is the text between "plugin:" and the first bar. The command runs from there to the
// next bar or the end, and is empty when there is no bar. Command names are not checked against
// any list. A key without the prefix goes to the dispatcher with both parts empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdmittedKeySplit,
    ::testing::Values(SplitCase{"service_and_command", "plugin:window|hide",
                                Admission::Kind::to_service, "window", "hide"},
                      SplitCase{"unknown_command", "plugin:window|no_such_command",
                                Admission::Kind::to_service, "window", "no_such_command"},
                      SplitCase{"second_bar_ends_command", "plugin:tray|new|extra",
                                Admission::Kind::to_service, "tray", "new"},
                      SplitCase{"no_bar_gives_empty_command", "plugin:tray",
                                Admission::Kind::to_service, "tray", ""},
                      SplitCase{"bare_name_to_dispatcher", "set_reminders",
                                Admission::Kind::to_dispatcher, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The not-found text uses only the command part, while the refusal text names the whole key.
TEST(AccessDecision, NotFoundTextNamesOnlyTheCommand) {
  const auto admission = call("plugin:notification|notify", "https://app.vantorel.in");
  ASSERT_EQ(admission.kind, Admission::Kind::to_service);
  EXPECT_EQ(not_found_text(admission.command), "Command notify not found");
  EXPECT_EQ(refusal_text("plugin:window|close"), "Command plugin:window|close not allowed by ACL");
}

// The fetch key is admitted from an unlisted window and a caller no grant covers, and carries no
// grants at all.
TEST(AccessDecision, ChannelFetchSkipsTheTable) {
  const auto admission = call(kChannelFetchKey, "https://evil.example/", "any-window");
  EXPECT_EQ(admission.kind, Admission::Kind::to_service);
  EXPECT_EQ(admission.service, "__channel");
  EXPECT_EQ(admission.command, "fetch");
  EXPECT_TRUE(admission.grants.empty());
}

// Dropped cases: an empty key, one a character short, one a character long with its first
// character replaced, a 32-character look-alike, and one holding a line break. The drop text must
// neither contain the run key nor carry a line break.
TEST(AccessDecision, WrongCallKeyIsDroppedWithoutNamingTheRunKey) {
  // One character longer than kRunKey, with a different first character.
  const std::string longer = "x" + std::string(kRunKey.substr(1)) + "0";
  for (const std::string_view wrong :
       {std::string_view(""), kRunKey.substr(0, 31), std::string_view(longer),
        std::string_view("0123456789abcdef0123456789abcdeF"), std::string_view("x\ny")}) {
    const auto admission = call("set_reminders", "https://app.vantorel.in", "main", wrong);
    EXPECT_EQ(admission.kind, Admission::Kind::dropped) << wrong;
    EXPECT_EQ(admission.text.find(kRunKey), std::string::npos) << admission.text;
    EXPECT_EQ(admission.text.find('\n'), std::string::npos) << admission.text;
  }
}

// A wrong key of a megabyte is cut to its first 32 characters plus an ellipsis, so the drop line
// stays short whatever was sent.
TEST(AccessDecision, WrongCallKeyOfAnyLengthLeavesAShortLine) {
  const std::string long_key(1 << 20, 'k');
  const auto admission = call("set_reminders", "https://app.vantorel.in", "main", long_key);
  EXPECT_EQ(admission.kind, Admission::Kind::dropped);
  EXPECT_EQ(admission.text, "command call dropped: call key \"" + std::string(32, 'k') +
                                "\"\u2026 does not match this run's key");
}

// The run key followed by one more character is dropped, so the check is an exact comparison, not
// a prefix test.
TEST(AccessDecision, RunKeyWithMoreAfterItIsDropped) {
  const std::string extended = std::string(kRunKey) + "0";
  EXPECT_EQ(call("set_reminders", "https://app.vantorel.in", "main", extended).kind,
            Admission::Kind::dropped);
}

// From window "other", event keys are refused for both an outside site and the server origin.
TEST(AccessDecision, EventKeysDecideLikeOthers) {
  for (const char* url : {"https://evil.example/", "https://app.vantorel.in"}) {
    EXPECT_EQ(call("plugin:event|emit", url, "other").kind, Admission::Kind::refused);
  }
}

}  // namespace
}  // namespace larkspan
