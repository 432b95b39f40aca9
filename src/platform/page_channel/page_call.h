#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/app_setup.h"
#include "platform/page_channel/command_call.h"
#include "platform/page_channel/page_message.h"

namespace larkspan {

// A text a page posted to the channel, as the channel reads it: in parts, each asked for only
// when the checks before it have passed. Any page or frame can post, so a text may be long and
// hostile; the desktop's side keeps it inside the script engine and copies out only the parts
// asked for.
class PostedMessage {
 public:
  virtual ~PostedMessage() = default;

  // In UTF-16 code units, the length a page script sees.
  virtual std::size_t length() const = 0;
  // The first `units` code units (all of a shorter text), as UTF-8.
  virtual std::string start(std::size_t units) const = 0;
  // Up to and with the first line break among the first `units` code units, as UTF-8; empty
  // when there is none.
  virtual std::string first_line(std::size_t units) const = 0;
  // Calls `use` with everything after the first line break, as UTF-8.
  virtual void read_after_first_line(const std::function<void(std::string_view)>& use) const = 0;
};

// What becomes of one posted text.
struct PageCallOutcome {
  enum class Kind {
    // Not sent by this run's page scripts: left unanswered; `text` is the line for the error
    // stream, which holds at most a short, cut piece of what the page sent.
    dropped,
    // Answered at once with the rejection `text`.
    rejected,
    // Admitted: `decision` says where it goes, with the command `key` and its `payload`.
    admitted,
  };
  Kind kind = Kind::dropped;
  std::string text;
  ChannelDecision decision;
  std::string key;
  CommandPayload payload;
};

// How much of a posted text is read before its call key is checked, in UTF-16 code units. The
// page scripts open every message with {"k":" and this run's key, 32 hexadecimal digits, and its
// closing quote: 39 units. A wrong key is dropped on what these units hold, whatever follows.
inline constexpr std::size_t kCallKeyHeadLength = 64;

// The line for a posted value that is not a text.
inline constexpr std::string_view kNotATextLine = "command call dropped: the message is not a text";

// Decides one text posted to the channel of window `window_label`, which shows `shown_url`.
// The checks run in this order, each reading no more of the text than it needs: the call key,
// from a short head of the text and in time that does not depend on the key; the length; the
// first line, and in it the page's address; the access decision (`admit_call`); and only for an
// admitted call, the arguments.
PageCallOutcome decide_page_call(
    const PostedMessage& message, std::string_view run_call_key, std::string_view shown_url,
    std::string_view window_label,
    const std::function<ChannelDecision(const ChannelCall& call)>& admit_call);

}  // namespace larkspan
