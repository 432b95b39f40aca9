// The page's reminder list, from the JSON text of a call: what it accepts is stored in the
// reminders file and reads back the same.
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include "reminders/payload_reader.h"
#include "reminders/stored_reader.h"
#include "reminders/stored_writer.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = nlohmann::json::parse(fuzz::as_text(data, size), nullptr, false);
  if (value.is_discarded()) return 0;
  describe_value(value);
  if (!value.is_array()) return 0;
  const auto items = reminders_from_value(value);
  if (!items.ok()) {
    fuzz::require(!items.error().message.empty(), "a refusal has a message");
    return 0;
  }
  const auto stored = parse_stored(stored_text(items.value(), {}));
  fuzz::require(stored.ok() && stored.value().items == items.value(), "the stored list reads back");
  return 0;
}
