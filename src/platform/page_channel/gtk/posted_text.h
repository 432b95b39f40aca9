#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {

// A text a page posted to the channel, read in parts inside the script engine, which knows its
// length and finds its first line break without copying it: copying a text out as UTF-8 costs
// time on the UI thread for every byte.
class PostedText {
 public:
  // `text` must be a string value.
  explicit PostedText(JSCValue* text) : text_(text) {}

  // In UTF-16 code units, the length a page script sees.
  std::size_t length() const;
  // Up to and with the first line break; for a text longer than kMaxPageMessageLength, only
  // its first kPageMessageHeadLength code units are looked at. Empty without a line break.
  GlibText head() const;
  // Everything after the first line break.
  GlibText after_head() const;

 private:
  JSCValue* text_;
};

}  // namespace larkspan
