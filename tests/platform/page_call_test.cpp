/*
 * Tests decide_page_call, which checks a posted page message step by step: this run's call key, a
 * length limit, a first-line head, an access decision, then the arguments. It reads the message
 * only through the PostedMessage interface. NotedMessage records each read, so the tests can show
 * that every failing check ends the call before later parts are touched. The decide helper
 * supplies the access callback, makes it answer with a chosen decision kind, and collects the
 * calls it was asked about.
 */
#include "platform/page_channel/page_call.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace larkspan {
namespace {

using nlohmann::json;

// 32 characters long; the rows compare it against 32 zeros and against itself with one more
// character, so only content or length differs.
constexpr std::string_view kRunKey = "0123456789abcdef0123456789abcdef";
// Passed to decide_page_call as the shown URL; message() writes this same URL into every head's
// "u" field.
constexpr std::string_view kShown = "http://localhost:1/app";

// A posted text that notes each part the channel reads. Code units are code points here, which
// is what UTF-16 counts for the texts below.
class NotedMessage final : public PostedMessage {
 public:
  // A given length overrides the real count, so a short text can claim to be over
  // kMaxPageMessageLength without being built.
  explicit NotedMessage(std::string text, std::optional<std::size_t> length = std::nullopt)
      : text_(std::move(text)), length_(length) {}

  // Counts one unit per character: a three-byte "€" counts 1.
  std::size_t length() const override {
    reads_.push_back("length");
    return length_ ? *length_ : units(text_.size());
  }
  // Cuts at a character boundary found by bytes(), so a key of "€" characters is returned as whole
  // characters.
  std::string start(std::size_t count) const override {
    reads_.push_back("start " + std::to_string(count));
    return text_.substr(0, bytes(count));
  }
  // Looks for the line break only within the first count units; if it lies beyond them the result
  // is empty, which is how a first line longer than the bound is seen.
  std::string first_line(std::size_t count) const override {
    reads_.push_back("first line " + std::to_string(count));
    const std::string within = text_.substr(0, bytes(count));
    const std::size_t end = within.find('\n');
    return end == std::string::npos ? std::string() : within.substr(0, end + 1);
  }
  // Hands over everything after the first '\n'; with no break, npos + 1 wraps to 0 and the whole
  // text is passed.
  void read_after_first_line(const std::function<void(std::string_view)>& use) const override {
    reads_.push_back("arguments");
    use(std::string_view(text_).substr(text_.find('\n') + 1));
  }

  const std::vector<std::string>& reads() const { return reads_; }

 private:
  // UTF-8 continuation bytes have the top bits 10.
  static bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
  // Counts lead bytes in the first byte_count bytes: "a€" is 4 bytes and 2 units.
  std::size_t units(std::size_t byte_count) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < byte_count; ++i) count += continues(text_[i]) ? 0 : 1;
    return count;
  }
  // Steps over one lead byte and its continuation bytes per unit, so for "€€" bytes(1) is 3;
  // asking past the end gives the text's full size.
  std::size_t bytes(std::size_t unit_count) const {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text_.size() && seen < unit_count; ++seen) {
      ++end;
      while (end < text_.size() && continues(text_[end])) ++end;
    }
    return end;
  }

  std::string text_;
  std::optional<std::size_t> length_;
  // Mutable because the reading methods are const.
  mutable std::vector<std::string> reads_;
};

// Builds the head line with fields k, c and u, a line break, then the arguments; the pieces are
// not escaped, so they must hold no quote or backslash.
std::string message(std::string_view call_key, std::string_view command, std::string_view rest) {
  return R"({"k":")" + std::string(call_key) + R"(","c":")" + std::string(command) +
         R"(","u":"http://localhost:1/app"})" + "\n" + std::string(rest);
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct Decided {
  PageCallOutcome outcome;
  std::vector<std::string> reads;
  std::vector<ChannelCall> admitted_calls;
};

// The callback records every call it is asked about; only a refused decision carries text,
// "refused", which the refused row expects as the outcome's text.
Decided decide(const NotedMessage& posted, ChannelDecision::Kind kind) {
  Decided decided;
  decided.outcome = decide_page_call(posted, kRunKey, kShown, "main", [&](const ChannelCall& call) {
    decided.admitted_calls.push_back(call);
    return ChannelDecision{kind, kind == ChannelDecision::Kind::refused ? "refused" : "", "", ""};
  });
  decided.reads = posted.reads();
  return decided;
}

TEST(PageCall, EachCheckReadsOnlyWhatItNeedsAndStopsTheCall) {
  using Kind = PageCallOutcome::Kind;
  // head is the read that takes the first kCallKeyHeadLength units for the key check; whole_line
  // is the search for the first line within kMaxPageMessageLength units.
  const std::string head = "start " + std::to_string(kCallKeyHeadLength);
  const std::string whole_line = "first line " + std::to_string(kMaxPageMessageLength);
  const std::vector<std::string> key_only{head};
  const std::vector<std::string> up_to_decision{head, "length", whole_line};
  const std::vector<std::string> all{head, "length", whole_line, "arguments"};
  struct Case {
    const char* name;
    NotedMessage posted;
    ChannelDecision::Kind decision;
    Kind kind;
    std::string text;
    std::vector<std::string> reads;
    bool asks_access;
  };
  const auto dropped = ChannelDecision::Kind::dropped;
  const auto refused = ChannelDecision::Kind::refused;
  const auto admitted = ChannelDecision::Kind::to_dispatcher;
  // The key check uses only the head, so even a 1 MiB command after another key is never read, and
  // a key longer than the head is quoted cut and followed by an ellipsis. An over-limit call reads
  // its first line only within kPageMessageHeadLength units, to name the command, and is never
  // offered for access. Refused and dropped decisions stop before the arguments; only an admitted
  // call reads them, and it is then dropped if they are not JSON or rejected if they are 600
  // levels deep.
  const Case cases[] = {
      {"not a page call", NotedMessage("not json\n{}"), admitted, Kind::dropped,
       "command call dropped: the message does not open with a call key", key_only, false},
      {"no call key", NotedMessage(R"({"c":"set_reminders","u":""})" + std::string("\n{}")),
       admitted, Kind::dropped, "command call dropped: the message does not open with a call key",
       key_only, false},
      {"another key, then a long first line",
       NotedMessage(message(std::string(32, '0'), repeat("x", 1 << 20), "{}")), admitted,
       Kind::dropped,
       R"(command call dropped: call key "00000000000000000000000000000000" does not match )"
       "this run's key",
       key_only, false},
      {"this run's key as the start of a longer one",
       NotedMessage(message(std::string(kRunKey) + "0", "set_reminders", "{}")), admitted,
       Kind::dropped,
       "command call dropped: call key \"" + std::string(kRunKey) +
           "\"\u2026 does not match this run's key",
       key_only, false},
      {"a key longer than the head, cut in the line",
       NotedMessage(message(repeat("\u20ac", 1 << 20), "a", "{}")), admitted, Kind::dropped,
       "command call dropped: call key \"" + repeat("\u20ac", 32) +
           "\"\u2026 does not match this run's key",
       key_only, false},
      {"this run's key, over the limit",
       NotedMessage(message(kRunKey, "set_reminders", "{}"), kMaxPageMessageLength + 1),
       admitted,
       Kind::rejected,
       too_long_text("set_reminders"),
       {head, "length", "first line " + std::to_string(kPageMessageHeadLength)},
       false},
      {"this run's key, the first line no head",
       NotedMessage(R"({"k":")" + std::string(kRunKey) + R"(","c":"x"})" + "\n{}"), admitted,
       Kind::dropped, "command call dropped: the first line is not a page call's head",
       up_to_decision, false},
      {"this run's key, refused", NotedMessage(message(kRunKey, "set_reminders", "not json")),
       refused, Kind::rejected, "refused", up_to_decision, true},
      {"dropped by the access decision",
       NotedMessage(message(kRunKey, "set_reminders", "not json")), dropped, Kind::dropped, "",
       up_to_decision, true},
      {"admitted, arguments not JSON", NotedMessage(message(kRunKey, "set_reminders", "not json")),
       admitted, Kind::dropped,
       "command call dropped: the arguments are not in the page scripts' form", all, true},
      {"admitted, arguments too deep",
       NotedMessage(
           message(kRunKey, "set_reminders", std::string(600, '[') + std::string(600, ']'))),
       admitted, Kind::rejected, too_deep_text("set_reminders"), all, true},
      {"admitted", NotedMessage(message(kRunKey, "set_reminders", R"({"items":[]})")), admitted,
       Kind::admitted, "", all, true},
  };
  for (const auto& c : cases) {
    const Decided decided = decide(c.posted, c.decision);
    EXPECT_EQ(decided.outcome.kind, c.kind) << c.name;
    EXPECT_EQ(decided.outcome.text, c.text) << c.name;
    EXPECT_EQ(decided.reads, c.reads) << c.name;
    // asks_access means the access callback ran exactly once.
    EXPECT_EQ(decided.admitted_calls.size(), c.asks_access ? 1U : 0U) << c.name;
  }
}

// The call offered for access carries the command as key, the run's key, the head's URL as
// caller_url and the window label given; the outcome holds the arguments parsed as JSON.
TEST(PageCall, AnAdmittedCallCarriesItsHeadAndArguments) {
  const NotedMessage posted(message(kRunKey, "set_reminders", R"({"items":[]})"));
  const Decided decided = decide(posted, ChannelDecision::Kind::to_dispatcher);
  ASSERT_EQ(decided.admitted_calls.size(), 1U);
  const ChannelCall& call = decided.admitted_calls[0];
  EXPECT_EQ(call.key, "set_reminders");
  EXPECT_EQ(call.call_key, kRunKey);
  EXPECT_EQ(call.caller_url, "http://localhost:1/app");
  EXPECT_EQ(call.window_label, "main");
  EXPECT_EQ(decided.outcome.key, "set_reminders");
  EXPECT_EQ(std::get<json>(decided.outcome.payload), (json{{"items", json::array()}}));
}

}  // namespace
}  // namespace larkspan
