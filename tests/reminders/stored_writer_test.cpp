/*
 * Checks stored_text and write_reminder: the exact bytes written for an empty Stored and for one
 * reminder, which characters get escaped, and that parse_stored reads the written text back into
 * equal records.
 */
#include "reminders/stored_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "reminders/stored_reader.h"

namespace larkspan {
namespace {

// Lets the tests pass a whole Stored to the writer, which takes items and fired separately.
std::string stored_text(const Stored& stored) {
  return larkspan::stored_text(stored.items, stored.fired);
}

TEST(StoredWriter, EmptyStoredIsTwentyThreeBytes) {
  std::string text = stored_text({});
  EXPECT_EQ(text, R"({"items":[],"fired":[]})");
  EXPECT_EQ(text.size(), 23u);
}

TEST(StoredWriter, WritesEveryFieldInFieldOrder) {
  EXPECT_EQ(stored_text({{{"a", "b", "c", "d", "e"}}, {"k"}}),
            R"({"items":[{"id":"a","at":"b","title":"c","body":"d","url":"e"}],"fired":["k"]})");
  // A value-initialized Reminder still writes all five members, each as an empty string.
  EXPECT_EQ(stored_text({{{}}, {""}}),
            R"({"items":[{"id":"","at":"","title":"","body":"","url":""}],"fired":[""]})");
}

TEST(StoredWriter, EscapesOnlyWhatJsonRequires) {
  std::string out;
  write_reminder({"", "", "\"\\\n\t\x01/\u00e9", "\b\f\r\x1b\x7f", ""}, out);
  EXPECT_EQ(out, R"({"id":"","at":"","title":"\"\\\n\t\u0001/)"
                 "\u00e9"
                 R"(","body":"\b\f\r\u001b)"
                 "\x7f"
                 R"(","url":""})");
}

TEST(StoredWriter, FileReaderReadsBackTheSameRecords) {
  Stored stored{
      {{"1", "2026-01-02T03:04:05Z", "T\u00edtulo \"q\"", "line\nline\x02", "https://x/?a=1&b"},
       {"", "", "", "", ""},
       {"\u2212", "\\", "/", "\x1f", "\U0001F600"}},
      {"1@2026-01-02T03:04:05Z", "@", "\x7f"}};
  Result<Stored> read = parse_stored(stored_text(stored));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), stored);
}

}  // namespace
}  // namespace larkspan
