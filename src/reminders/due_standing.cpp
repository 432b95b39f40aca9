/*
 * Splits clock readings into whole seconds and nanoseconds, then sorts a reminder's time into
 * ahead, due or past against that split. can_still_fall_due reads the text first and only then
 * classes it.
 */
#include "reminders/due_standing.h"

#include <optional>

namespace larkspan {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

UtcInstant utc_instant(std::chrono::system_clock::time_point time) {
  auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
  auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  // floor keeps nanos in [0, 1e9) for times before 1970: -1.5 s becomes seconds -2, nanos
  // 500000000.
  return {seconds.count(), static_cast<std::uint32_t>((since_epoch - seconds).count())};
}

DueStanding due_standing(const DateTime& at, UtcInstant now) {
  std::int64_t whole = now.seconds - placed_seconds(at, now.seconds);
  // Settled by the whole seconds alone; also keeps the nanosecond sum below from overflowing.
  if (whole < -1) return DueStanding::ahead;
  if (whole > MAX_LATENESS_SECS + 1) return DueStanding::past;
  std::int64_t age_nanos =
      whole * kNanosPerSecond + (static_cast<std::int64_t>(now.nanos) - at.nanos);
  // Division truncates toward zero. A time half a second ahead (whole 0, at.nanos 500000000,
  // now.nanos 0) gives age_nanos -500000000, age 0, and so counts as due.
  std::int64_t age = age_nanos / kNanosPerSecond;
  if (age < 0) return DueStanding::ahead;
  return age <= MAX_LATENESS_SECS ? DueStanding::due : DueStanding::past;
}

bool can_still_fall_due(std::string_view at, UtcInstant now) {
  std::optional<DateTime> instant = read_date_time(at, DateTimeSyntax::relaxed);
  return instant && due_standing(*instant, now) != DueStanding::past;
}

}  // namespace larkspan
