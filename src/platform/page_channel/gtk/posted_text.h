#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/page_channel/page_call.h"

namespace larkspan {

// A text a page posted, read in parts inside the script engine, which knows its length, cuts it
// and finds its first line break without copying it: copying a text out as UTF-8 costs time on
// the UI thread for every code unit, so only the parts asked for are copied.
class PostedText final : public PostedMessage {
 public:
  // `text` must be a string value.
  explicit PostedText(JSCValue* text) : text_(text) {}

  std::size_t length() const override;
  std::string start(std::size_t units) const override;
  std::string first_line(std::size_t units) const override;
  void read_after_first_line(const std::function<void(std::string_view)>& use) const override;

 private:
  JSCValue* text_;
};

}  // namespace larkspan
