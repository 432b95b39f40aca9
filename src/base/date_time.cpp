/*
 * Reads RFC 3339 date-times by fixed positions: year at 0–3, month at 5–6, day at 8–9, separator
 * at 10, time at 11–18, an optional fraction from 19, then an offset that must run to the end. The
 * result is UTC seconds since 1970 plus nanoseconds and a leap-second flag, and `placed_seconds`
 * later settles where a leap second falls relative to a given now.
 */
#include "base/date_time.h"

#include <chrono>
#include <cstddef>

namespace larkspan {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// U+2212 is three bytes in UTF-8, which is why it is removed by its size rather than as one char.
constexpr std::string_view kMinusSign = "\u2212";

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> read_digits(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool has(std::string_view text, std::size_t pos, char c) {
  return pos < text.size() && text[pos] == c;
}

bool has_separator(std::string_view text, std::size_t pos, DateTimeSyntax syntax) {
  return has(text, pos, 'T') || has(text, pos, 't') ||
         (syntax == DateTimeSyntax::relaxed && has(text, pos, ' '));
}

// Offset east of UTC in seconds, read from `pos` to the end of the text.
std::optional<std::int64_t> read_offset(std::string_view text, std::size_t pos,
                                        DateTimeSyntax syntax) {
  // The offset must take up the whole rest of the text, so anything after it rejects the
  // date-time.
  std::string_view rest = text.substr(pos);
  if (rest == "Z" || rest == "z") return 0;
  int sign = 0;
  if (rest.starts_with('+')) {
    sign = 1;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    sign = -1;
    rest.remove_prefix(1);
  } else if (syntax == DateTimeSyntax::relaxed && rest.starts_with(kMinusSign)) {
    sign = -1;
    rest.remove_prefix(kMinusSign.size());
  } else {
    return std::nullopt;
  }
  std::optional<int> hour = read_digits(rest, 0, 2);
  std::optional<int> minute = read_digits(rest, 3, 2);
  // Exactly "HH:MM" after the sign: "+05:30" gives 19800, and "-00:00" gives 0.
  if (rest.size() != 5 || !hour || !has(rest, 2, ':') || !minute) return std::nullopt;
  if (*hour > 23 || *minute > 59) return std::nullopt;
  return sign * (*hour * 3600 + *minute * 60);
}

// C++ `%` keeps the sign of the dividend, so -1 % 86400 is -1; adding the divisor gives 86399.
std::int64_t floor_mod(std::int64_t value, std::int64_t divisor) {
  std::int64_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

}  // namespace

std::optional<DateTime> read_date_time(std::string_view text, DateTimeSyntax syntax) {
  std::optional<int> year = read_digits(text, 0, 4);
  std::optional<int> month = read_digits(text, 5, 2);
  std::optional<int> day = read_digits(text, 8, 2);
  if (!year || !has(text, 4, '-') || !month || !has(text, 7, '-') || !day) return std::nullopt;
  if (!has_separator(text, 10, syntax)) return std::nullopt;
  std::optional<int> hour = read_digits(text, 11, 2);
  std::optional<int> minute = read_digits(text, 14, 2);
  std::optional<int> second = read_digits(text, 17, 2);
  if (!hour || !has(text, 13, ':') || !minute || !has(text, 16, ':') || !second) {
    return std::nullopt;
  }
  // Second 60 is allowed in any minute of any hour, not only at the end of a UTC day.
  if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year{*year},
                                   std::chrono::month{static_cast<unsigned>(*month)},
                                   std::chrono::day{static_cast<unsigned>(*day)}};
  // The calendar check rejects days that do not exist, such as 2023-02-29 or 04-31.
  if (!date.ok()) return std::nullopt;

  std::size_t pos = 19;
  std::uint32_t nanos = 0;
  if (has(text, pos, '.')) {
    ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits past the ninth are read but dropped. ".5" gives 5, which the padding loop below
      // turns into 500000000.
      if (digits < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text[pos] - '0');
      ++digits;
      ++pos;
    }
    // A dot with no digits after it, as in "12:00:00.Z", is rejected.
    if (digits == 0) return std::nullopt;
    for (std::size_t d = digits; d < 9; ++d) nanos *= 10;
  }
  std::optional<std::int64_t> offset = read_offset(text, pos, syntax);
  if (!offset) return std::nullopt;

  bool leap = *second == 60;
  std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
  std::int64_t seconds =
      days * kSecondsPerDay + *hour * 3600 + *minute * 60 + (leap ? 59 : *second) - *offset;
  return DateTime{seconds, nanos, leap};
}

std::int64_t placed_seconds(const DateTime& time, std::int64_t now_seconds) {
  if (!time.leap_second) return time.seconds;
  std::int64_t second_59 = floor_mod(time.seconds, kSecondsPerDay);
  std::int64_t now_of_day = floor_mod(now_seconds, kSecondsPerDay);
  // For a leap second stored at second of day 43199, a now at 50000 keeps 43199, while a now at
  // 40000 or at 43199 gives one second more. At the UTC day's end (86399), no now of the day lies
  // after it, so it always moves on.
  return now_of_day > second_59 ? time.seconds : time.seconds + 1;
}

}  // namespace larkspan
