#include "platform/page_channel/gtk/posted_text.h"

#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/page_channel/page_message.h"

namespace larkspan {
namespace {

// Calls the script function `source` with `text`, in the text's own context.
GObjectPtr<JSCValue> call_with(JSCValue* text, const std::string& source) {
  GObjectPtr<JSCValue> function(
      jsc_context_evaluate(jsc_value_get_context(text), source.c_str(), -1));
  return GObjectPtr<JSCValue>(
      jsc_value_function_call(function.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
}

GlibText utf8(JSCValue* text) {
  return GlibText(jsc_value_is_string(text) ? jsc_value_to_string(text) : nullptr);
}

}  // namespace

std::size_t PostedText::length() const {
  auto length = call_with(text_, "(function (text) { return text.length; })");
  return static_cast<std::size_t>(jsc_value_to_double(length.get()));
}

GlibText PostedText::head() const {
  static const std::string source =
      "(function (text) { if (text.length > " + std::to_string(kMaxPageMessageLength) +
      ") text = text.slice(0, " + std::to_string(kPageMessageHeadLength) +
      "); return text.slice(0, text.indexOf('\\n') + 1); })";
  return utf8(call_with(text_, source).get());
}

GlibText PostedText::after_head() const {
  return utf8(
      call_with(text_, "(function (text) { return text.slice(text.indexOf('\\n') + 1); })").get());
}

}  // namespace larkspan
