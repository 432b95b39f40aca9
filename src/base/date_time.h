#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace larkspan {

// Which texts `read_date_time` takes. Both take lower-case "t" and "z" and second 60 in any
// minute, as RFC 3339 does.
enum class DateTimeSyntax {
  rfc3339,
  // Also a blank between date and time and the minus sign U+2212 in the offset.
  relaxed,
};

struct DateTime {
  // Seconds since 1970-01-01T00:00:00Z of the written time minus its offset; for second 60
  // this is second 59 of the same minute, and placing it is left to `placed_seconds`.
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;  // the first nine fraction digits; further digits are cut off
  bool leap_second = false;
};

// An RFC 3339 date-time: full date, separator, time with optional fraction of a second, and
// "Z" or a numeric offset; every field within its calendar range.
std::optional<DateTime> read_date_time(std::string_view text, DateTimeSyntax syntax);

// The whole seconds of `time` for an age measured at `now_seconds` (UTC seconds since 1970).
// A leap second counts as second 59 of its minute when the second of the UTC day of `now` lies
// after that second 59's second of the day, and as the next minute's first second otherwise.
std::int64_t placed_seconds(const DateTime& time, std::int64_t now_seconds);

}  // namespace larkspan
