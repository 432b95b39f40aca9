// The release record's publication date. A reminder's due time reads a wider form, so every
// date the update check accepts is a due time as well.
#include "base/date_time.h"
#include "fuzz/fuzz_input.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  if (read_date_time(text, DateTimeSyntax::rfc3339)) {
    fuzz::require(read_date_time(text, DateTimeSyntax::relaxed).has_value(),
                  "a publication date reads as a due time");
  }
  return 0;
}
