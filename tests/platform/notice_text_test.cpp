/*
 * Tests notice_text, which turns a desktop notice into the title and body handed to the display.
 * Texts go as written, or, when the markup escaper is passed, the body is escaped while the title
 * is not. NUL bytes become the replacement character, and the pair is cut to at most
 * kNoticeTextBytes with the cut flag set. The rows of each table run through the same call; the
 * cut rows check the byte budget, a lower bound on what is kept, UTF-8 validity and that no escape
 * is split.
 */
#include "platform/notices/notice_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "platform/notices/gtk/markup_escape.h"

namespace larkspan {
namespace {

// Every row uses the page source, so only the text handling differs between rows.
DesktopNotice page_notice(std::string title, std::string body) {
  return {std::move(title), std::move(body), NoticeSource::page};
}

// One row: the input texts, whether markup_escaped is passed, and the exact title and body
// expected out.
struct TextCase {
  const char* name;
  std::string title;
  std::string body;
  bool markup;
  std::string sent_title;
  std::string sent_body;
};

TEST(NoticeText, TextsGoAsWrittenOrEscapedForMarkupWithNulReplaced) {
  const TextCase cases[] = {
      {"plain as written", "Call <Ann>", "Don't <plan> & \"budget\"", false, "Call <Ann>",
       "Don't <plan> & \"budget\""},
      {"markup body escaped, title never", "Call <Ann>", "Don't <plan> & \"budget\"", true,
       "Call <Ann>", "Don&apos;t &lt;plan&gt; &amp; &quot;budget&quot;"},
      {"control characters as references", "t",
       std::string("a\x01"
                   "b\x7f"
                   "c\xc2\x85"
                   "d\xc2\xa0"
                   "e\n"),
       true, "t",
       "a&#x1;b&#x7f;c\xc2\x85"
       "d\xc2\xa0"
       "e\n"},
      {"C1 controls as references", "t", "\xc2\x80\xc2\x9f", true, "t", "&#x80;&#x9f;"},
      {"NUL keeps the rest", std::string("a\0b", 3), std::string("x\0y", 3), false,
       "a\xEF\xBF\xBD"
       "b",
       "x\xEF\xBF\xBDy"},
      {"NUL in markup", "t", std::string("<\0>", 3), true, "t", "&lt;\xEF\xBF\xBD&gt;"},
  };
  for (const auto& row : cases) {
    // A null escaper means plain text; the markup rows show the title stays unescaped even then.
    const NoticeText sent =
        notice_text(page_notice(row.title, row.body), row.markup ? markup_escaped : nullptr);
    EXPECT_EQ(sent.title, row.sent_title) << row.name;
    EXPECT_EQ(sent.body, row.sent_body) << row.name;
    // No row here comes near the limit, so none may be flagged as cut.
    EXPECT_FALSE(sent.cut) << row.name;
  }
}

struct CutCase {
  const char* name;
  std::string title;
  std::string body;
  bool markup;
};

TEST(NoticeText, LongTextsAreCutBetweenCharactersAndOutsideEscapes) {
  // Held as a size_t so rows can build texts like limit - 2 bytes that straddle the limit; with
  // markup each '&' becomes the 5 bytes "&amp;", so in "escape across the limit" the first escape
  // would end at limit + 3 and must be dropped whole, leaving limit - 2 bytes.
  const std::size_t limit = kNoticeTextBytes;
  const CutCase cases[] = {
      {"plain body", "title", std::string(40 << 20, 'x'), false},
      {"ampersands escaped", "title", std::string(30'000'000, '&'), true},
      {"escape across the limit", "", std::string(limit - 2, 'x') + "&&", true},
      {"escape ending at the limit", "", std::string(limit - 5, 'x') + "&&", true},
      {"two-byte characters", "t", std::string(limit, 'x') + "\xc3\xa9\xc3\xa9", false},
      {"four-byte characters", "", std::string(limit - 2, 'x') + "\xf0\x9f\x98\x80", true},
      {"character references", "", std::string(limit - 3, 'x') + "\x01\x01", true},
      {"NUL growing past the limit", "", std::string(limit - 1, 'x') + std::string(1, '\0'), false},
      {"title alone over the limit", std::string(limit + 1, 't'), "body", false},
  };
  for (const auto& row : cases) {
    const NoticeText sent =
        notice_text(page_notice(row.title, row.body), row.markup ? markup_escaped : nullptr);
    // The limit covers title and body together, which is why a title of limit + 1 bytes alone
    // still forces a cut.
    const std::string both = sent.title + sent.body;
    EXPECT_TRUE(sent.cut) << row.name;
    EXPECT_LE(both.size(), limit) << row.name;
    // Little is lost: at most one escape or character short of the limit.
    EXPECT_GT(both.size(), limit - 8) << row.name;
    EXPECT_TRUE(is_valid_utf8(sent.title)) << row.name;
    EXPECT_TRUE(is_valid_utf8(sent.body)) << row.name;
    // The body's sent text is a prefix of the whole escaped body, so an escape is whole.
    if (row.markup) {
      // For plain rows an '&' may be literal text, so only markup rows require a ';' after the
      // last '&'.
      const std::size_t open = sent.body.rfind('&');
      if (open != std::string::npos) {
        EXPECT_NE(sent.body.find(';', open), std::string::npos) << row.name;
      }
    }
  }
}

// "title" is 5 bytes plus limit - 5 body bytes, exactly the limit; in the escaped case the lone
// '&' grows to 5 bytes and lands exactly on the limit, so nothing is cut.
TEST(NoticeText, TextsThatFillTheLimitExactlyAreNotCut) {
  const std::size_t limit = kNoticeTextBytes;
  const NoticeText plain = notice_text(page_notice("title", std::string(limit - 5, 'x')), nullptr);
  EXPECT_FALSE(plain.cut);
  EXPECT_EQ(plain.body.size(), limit - 5);
  const NoticeText escaped =
      notice_text(page_notice("", std::string(limit - 5, 'x') + "&"), markup_escaped);
  EXPECT_FALSE(escaped.cut);
  EXPECT_EQ(escaped.body.substr(limit - 5), "&amp;");
}

}  // namespace
}  // namespace larkspan
