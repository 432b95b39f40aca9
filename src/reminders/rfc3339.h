#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace larkspan {

// A reminder's due time read from RFC 3339 text. Beside the standard form this accepts a
// lower-case "t" or "z", a blank between date and time, the minus sign U+2212 in the offset and
// second 60 in any minute.
struct DueTime {
  // Seconds since 1970-01-01T00:00:00Z of the written time minus its offset; for second 60
  // this is second 59 of the same minute, and placing it is left to `placed_seconds`.
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;  // the first nine fraction digits; further digits are cut off
  bool leap_second = false;
};

std::optional<DueTime> parse_rfc3339(std::string_view text);

// The whole seconds of `time` for an age measured at `now_seconds` (UTC seconds since 1970).
// A leap second counts as second 59 of its minute when the second of the UTC day of `now` lies
// after that second 59's second of the day, and as the next minute's first second otherwise.
std::int64_t placed_seconds(const DueTime& time, std::int64_t now_seconds);

}  // namespace larkspan
