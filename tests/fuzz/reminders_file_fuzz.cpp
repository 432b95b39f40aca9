// The reminders file reader: a refusal names its place, and what it accepts the writer writes
// back in a form that reads the same.
#include <regex>
#include <string>

#include "fuzz/fuzz_input.h"
#include "reminders/stored_reader.h"
#include "reminders/stored_writer.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<Stored> stored = parse_stored(fuzz::as_text(data, size));
  if (!stored.ok()) {
    static const std::regex kPlace(".+ at line [1-9][0-9]* column [0-9]+");
    fuzz::require(std::regex_match(stored.error().message, kPlace),
                  "a refusal ends with its place");
    return 0;
  }
  const Result<Stored> again =
      parse_stored(stored_text(stored.value().items, stored.value().fired));
  fuzz::require(again.ok() && again.value() == stored.value(), "the written file reads back");
  return 0;
}
