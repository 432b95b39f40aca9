/*
 * Tests is_valid_event_name and emit_to_page. The name table sets the ASCII range ends, non-ASCII
 * letters and numbers and the four marks - / : _ against blanks, other punctuation, emoji, a lone
 * combining mark and malformed UTF-8; the empty name is accepted. emit_to_page is checked against
 * an in-memory runtime that logs each event it receives.
 */
#include "platform/page_channel/page_events.h"

#include <gtest/gtest.h>

#include "support/in_memory_runtime.h"

namespace larkspan {
namespace {

TEST(EventName, AdmitsWhatUnicodeClassesAsAlphabeticOrNumericAndFourMarks) {
  struct Case {
    const char* name;
    std::string_view text;
    bool valid;
  };
  const Case cases[] = {
      {"quick-add", "quick-add", true},
      {"all marks", "a-b/c:d_e", true},
      {"empty", "", true},
      {"ascii range ends", "09AZaz", true},
      {"accented letter", "caf\xC3\xA9", true},
      {"cjk", "\xE6\x97\xA5\xE6\x9C\xAC", true},
      {"arabic-indic digit", "\xD9\xA3", true},
      {"vulgar fraction one half", "\xC2\xBD", true},
      {"superscript two", "\xC2\xB2", true},
      {"circled digit one", "\xE2\x91\xA0", true},
      {"roman numeral twelve", "\xE2\x85\xAB", true},
      {"devanagari vowel sign aa", "\xE0\xA4\x95\xE0\xA4\xBE", true},
      {"mathematical script capital a", "\xF0\x9D\x92\x9C", true},
      {"blank", "quick add", false},
      {"dot", "sync.now", false},
      {"just outside ascii ranges", "@", false},
      {"bracket after z", "[", false},
      {"quote", "a\"b", false},
      {"no-break space", "a\xC2\xA0_b", false},
      {"middle dot", "a\xC2\xB7_b", false},
      {"emoji", "\xF0\x9F\x98\x80", false},
      {"zero-width space", "a\xE2\x80\x8B_b", false},
      {"combining acute accent", "e\xCC\x81", false},
      {"line break", "a\nb", false},
      {"invalid utf-8", "a\xC3", false},
      {"overlong slash", "\xC0\xAF", false},
  };
  // Every row is independent; the name only labels a failure.
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_event_name(c.text), c.valid) << c.name;
  }
}

TEST(EmitToPage, DeliversValidNamesWithTheirJsonPayloadOnly) {
  auto runtime = std::make_shared<testing::InMemoryRuntime>();
  ShellHandle handle(runtime);
  // A null payload reaches the runtime as null and an object as compact JSON.
  EXPECT_TRUE(emit_to_page(handle, "sync-now", nullptr));
  EXPECT_TRUE(emit_to_page(handle, "data", {{"a", 1}}));
  // A refused name returns false and leaves no entry in the runtime's log, which holds only the
  // two valid events.
  EXPECT_FALSE(emit_to_page(handle, "bad name", nullptr));
  EXPECT_EQ(runtime->calls(),
            (std::vector<std::string>{"event sync-now null", "event data {\"a\":1}"}));
}

}  // namespace
}  // namespace larkspan
