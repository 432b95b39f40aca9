#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "base/date_time.h"

namespace larkspan {

// The greatest age, in whole seconds, at which a reminder is still due.
inline constexpr std::int64_t MAX_LATENESS_SECS = 21600;

// A UTC time split into whole seconds since 1970 and the nanoseconds after them.
struct UtcInstant {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;
};

UtcInstant utc_instant(std::chrono::system_clock::time_point time);

// Where a reminder's time stands at `now`. Its age is `now` minus the time, truncated toward
// zero to whole seconds: due while the age lies in [0, MAX_LATENESS_SECS]; ahead before that,
// past after it, and then never due again.
enum class DueStanding { ahead, due, past };

DueStanding due_standing(const DateTime& at, UtcInstant now);

// Whether a reminder at `at` can still fall due at `now` or later: its `at` reads as a date-time
// and is not past. An unreadable `at` never falls due.
bool can_still_fall_due(std::string_view at, UtcInstant now);

}  // namespace larkspan
