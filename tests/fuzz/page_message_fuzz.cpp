// A message posted by a page, which may be hostile: the head depends on the first line alone,
// and arguments that read as JSON read the same once written out again.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/page_channel/page_message.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const auto head = read_page_head(text);
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) {
    fuzz::require(!head, "a message without a line break has no head");
    return 0;
  }
  const std::string first_line(text.substr(0, line_end + 1));
  fuzz::require(read_page_head(first_line) == head, "the head is read from the first line alone");
  if (!head) return 0;

  const auto arguments = read_page_arguments(text.substr(line_end + 1), *head);
  if (!arguments || arguments->too_deep) return 0;
  const auto* value = std::get_if<nlohmann::json>(&arguments->payload);
  if (value == nullptr) return 0;
  const auto again = read_page_arguments(value->dump(), *head);
  fuzz::require(again && !again->too_deep && std::get<nlohmann::json>(again->payload) == *value,
                "arguments written out again read the same");
  return 0;
}
