#include "platform/page_channel/gtk/posted_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {
namespace {

// Texts made by a script engine of its own, as a page's post arrives: in code units of UTF-16.
class PostedTextTest : public ::testing::Test {
 protected:
  GObjectPtr<JSCValue> text_of(const char* expression) {
    return GObjectPtr<JSCValue>(jsc_context_evaluate(context_.get(), expression, -1));
  }

  GObjectPtr<JSCContext> context_{jsc_context_new()};
};

TEST_F(PostedTextTest, PartsAreCountedInCodeUnitsAndCutWhereAsked) {
  auto value = text_of(R"('{"k":"\u20ac\u20ac\ud83c\udf4e"}\n[1]\n2')");
  const PostedText text(value.get());
  EXPECT_EQ(text.length(), 18U);
  EXPECT_EQ(text.start(8), "{\"k\":\"\u20ac\u20ac");
  EXPECT_EQ(text.start(100), "{\"k\":\"\u20ac\u20ac\U0001F34E\"}\n[1]\n2");
  EXPECT_EQ(text.first_line(13), "{\"k\":\"\u20ac\u20ac\U0001F34E\"}\n");
  EXPECT_EQ(text.first_line(12), "") << "the line break lies past the units looked at";
  std::string rest;
  text.read_after_first_line([&](std::string_view after) { rest = after; });
  EXPECT_EQ(rest, "[1]\n2");
}

TEST_F(PostedTextTest, ACallOverTheLimitIsRejectedBeforeItsAccessDecision) {
  // Its key is this run's: only the page scripts could have posted it, and they do not post a
  // call over the limit, so only a post that passes them reaches this.
  const std::string source = R"('{"k":"k","c":"set_reminders","u":""}\n' + 'x'.repeat()" +
                             std::to_string(kMaxPageMessageLength) + ")";
  auto value = text_of(source.c_str());
  bool asked = false;
  const PageCallOutcome outcome =
      decide_page_call(PostedText(value.get()), "k", "", "main", [&](const ChannelCall&) {
        asked = true;
        return ChannelDecision{ChannelDecision::Kind::to_dispatcher, "", "", ""};
      });
  EXPECT_EQ(outcome.kind, PageCallOutcome::Kind::rejected);
  EXPECT_EQ(outcome.text, too_long_text("set_reminders"));
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace larkspan
