#include "platform/page_channel/page_call.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/log_piece.h"
#include "base/same_secret.h"
#include "platform/page_channel/caller_url.h"

namespace larkspan {
namespace {

// How every message of the page scripts opens; the call key follows.
constexpr std::string_view kKeyOpening = R"({"k":")";

PageCallOutcome dropped(std::string_view why) {
  return {PageCallOutcome::Kind::dropped, "command call dropped: " + std::string(why), {}, {}, {}};
}

PageCallOutcome rejected(std::string text) {
  return {PageCallOutcome::Kind::rejected, std::move(text), {}, {}, {}};
}

// The key that `head` holds after the opening, for the log line: a key without its closing
// quote went on past the head.
std::string key_piece(std::string_view head) {
  std::string_view key = head.substr(kKeyOpening.size());
  const std::size_t quote = key.find('"');
  return log_piece(key.substr(0, quote), quote == std::string_view::npos);
}

}  // namespace

PageCallOutcome decide_page_call(
    const PostedMessage& message, std::string_view run_call_key, std::string_view shown_url,
    std::string_view window_label,
    const std::function<ChannelDecision(const ChannelCall& call)>& admit_call) {
  const std::string key_field = std::string(kKeyOpening) + std::string(run_call_key) + '"';
  const std::string head = message.start(std::max(kCallKeyHeadLength, key_field.size()));
  if (!head.starts_with(kKeyOpening)) return dropped("the message does not open with a call key");
  if (!same_secret(std::string_view(head).substr(0, key_field.size()), key_field)) {
    return dropped("call key " + key_piece(head) + " does not match this run's key");
  }

  // Only this run's page scripts know the key, and they refuse a call over the limit without
  // posting it; its first line is still looked for, in a bounded part, to name the command.
  const bool too_long = message.length() > kMaxPageMessageLength;
  const std::optional<PageHead> page_head =
      read_page_head(message.first_line(too_long ? kPageMessageHeadLength : kMaxPageMessageLength));
  if (!page_head) return dropped("the first line is not a page call's head");
  if (too_long) return rejected(too_long_text(page_head->key));

  ChannelDecision decision =
      admit_call({page_head->key, page_head->call_key, caller_url(shown_url, page_head->page_url),
                  std::string(window_label), std::string(window_label)});
  if (decision.kind == ChannelDecision::Kind::dropped) {
    return {PageCallOutcome::Kind::dropped, std::move(decision.text), {}, {}, {}};
  }
  if (decision.kind == ChannelDecision::Kind::refused) return rejected(std::move(decision.text));

  std::optional<PageArguments> arguments;
  message.read_after_first_line(
      [&](std::string_view rest) { arguments = read_page_arguments(rest, *page_head); });
  if (!arguments) return dropped("the arguments are not in the page scripts' form");
  if (arguments->too_deep) return rejected(too_deep_text(page_head->key));
  return {PageCallOutcome::Kind::admitted,
          {},
          std::move(decision),
          page_head->key,
          std::move(arguments->payload)};
}

}  // namespace larkspan
