/*
 * Reads parts of a posted string by running small script functions in the string's own context.
 * Slicing and searching happen in the engine, and only the returned piece is converted to UTF-8.
 */
#include "platform/page_channel/gtk/posted_text.h"

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {
namespace {

// Calls the script function `source` with the text and `units`, in the text's own context.
GObjectPtr<JSCValue> call_with(JSCValue* text, const char* source, std::size_t units = 0) {
  JSCContext* context = jsc_value_get_context(text);
  // The function source is evaluated again on each call. The text is passed as the first argument
  // and `units` as the second, which the one-argument functions ignore.
  GObjectPtr<JSCValue> function(jsc_context_evaluate(context, source, -1));
  GObjectPtr<JSCValue> count(jsc_value_new_number(context, static_cast<double>(units)));
  return GObjectPtr<JSCValue>(jsc_value_function_call(function.get(), JSC_TYPE_VALUE, text,
                                                      JSC_TYPE_VALUE, count.get(), G_TYPE_NONE));
}

GlibText utf8(JSCValue* text) {
  return GlibText(jsc_value_is_string(text) ? jsc_value_to_string(text) : nullptr);
}

}  // namespace

std::size_t PostedText::length() const {
  auto length = call_with(text_, "(function (text) { return text.length; })");
  return static_cast<std::size_t>(jsc_value_to_double(length.get()));
}

std::string PostedText::start(std::size_t units) const {
  return std::string(
      utf8(call_with(text_, "(function (text, units) { return text.slice(0, units); })", units)
               .get())
          .view());
}

std::string PostedText::first_line(std::size_t units) const {
  const char* source =
      "(function (text, units) {"
      "  if (text.length > units) text = text.slice(0, units);"
      "  return text.slice(0, text.indexOf('\\n') + 1); })";
  return std::string(utf8(call_with(text_, source, units).get()).view());
}

void PostedText::read_after_first_line(const std::function<void(std::string_view)>& use) const {
  // Without a line break indexOf is -1, and slice(0) returns the whole text.
  auto rest = utf8(
      call_with(text_, "(function (text) { return text.slice(text.indexOf('\\n') + 1); })").get());
  use(rest.view());
}

}  // namespace larkspan
