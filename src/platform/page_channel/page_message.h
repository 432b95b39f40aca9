#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/page_channel/command_call.h"

namespace larkspan {

// The longest page message the channel reads, in UTF-16 code units (the length a page script
// sees): 64 Mi, the number of bytes at which the reminders file is read back. The two measure
// different texts: a message counts its first line and the page's JSON spelling of the
// arguments, the file the shell's UTF-8, so a list near the file's cap may not fit in one
// message, and a message that fits may hold a list too large to store. A longer message is
// refused with only its first line read.
inline constexpr std::size_t kMaxPageMessageLength = std::size_t{64} << 20;

// How much of a message over the limit is searched for its first line, to name the command.
inline constexpr std::size_t kPageMessageHeadLength = std::size_t{64} << 10;

// Arguments that nest deeper are refused before anything walks them: copying, comparing and
// writing a JSON value recurse once per level, on the UI thread's stack.
inline constexpr int kMaxArgumentDepth = 512;

// One page call as the page scripts post it is a message of two parts. Its first line, the head,
// is a JSON object with the call key ("k"), the command key ("c"), the sending page's address
// ("u") and, for a raw byte body, "b": true. The rest is the arguments: a JSON text, or the
// byte body in base64. The head is all the access decision needs; the arguments are read only
// for an admitted call.
struct PageHead {
  std::string call_key;
  std::string key;
  std::string page_url;
  bool byte_body = false;

  friend bool operator==(const PageHead&, const PageHead&) = default;
};

// The head of a message that starts with `text`; nothing when `text` does not start with such
// a line and its line break. Lone UTF-16 surrogates in its strings become U+FFFD.
std::optional<PageHead> read_page_head(std::string_view text);

struct PageArguments {
  CommandPayload payload;
  // Nested deeper than kMaxArgumentDepth; the payload is then null.
  bool too_deep = false;
};

// The arguments part of a message whose head is `head`; nothing when it is not what the page
// scripts send. Parsing never recurses, whatever the depth; lone UTF-16 surrogates in strings
// become U+FFFD.
std::optional<PageArguments> read_page_arguments(std::string_view text, const PageHead& head);

// The rejection of an admitted call whose arguments are too deep.
std::string too_deep_text(std::string_view key);

// The rejection of a call whose message is longer than kMaxPageMessageLength. The page
// scripts give the same text without posting.
std::string too_long_text(std::string_view key);

}  // namespace larkspan
