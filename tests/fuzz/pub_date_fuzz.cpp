// The release record's publication date. A reminder's due time reads a wider form, so every
// date the update check accepts is a due time as well.
#include "fuzz/fuzz_input.h"
#include "reminders/rfc3339.h"
#include "updates/rfc3339.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  if (is_rfc3339_date_time(text)) {
    fuzz::require(parse_rfc3339(text).has_value(), "a publication date reads as a due time");
  }
  return 0;
}
