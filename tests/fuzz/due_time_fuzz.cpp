// A reminder's due time: whatever it reads lies in range, is placed on its own second or the
// next, and written back in the plain UTC form reads as the same instant.
#include <chrono>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_input.h"
#include "reminders/rfc3339.h"

using namespace larkspan;

namespace {

// "YYYY-MM-DDTHH:MM:SS.nnnnnnnnnZ", or nothing when the year has no four-digit form.
std::optional<std::string> utc_text(std::int64_t seconds, std::uint32_t nanos) {
  using namespace std::chrono;
  const auto day = floor<days>(sys_seconds{std::chrono::seconds{seconds}});
  const year_month_day date{day};
  if (date.year() < year{0} || date.year() > year{9999}) return std::nullopt;
  const auto second_of_day = (sys_seconds{std::chrono::seconds{seconds}} - day).count();
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%09uZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long long>(second_of_day / 3600),
                static_cast<long long>(second_of_day / 60 % 60),
                static_cast<long long>(second_of_day % 60), nanos);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto time = parse_rfc3339(fuzz::as_text(data, size));
  if (!time) return 0;
  fuzz::require(time->nanos < 1'000'000'000, "the fraction stays below one second");
  for (const std::int64_t now : {std::int64_t{0}, time->seconds, time->seconds + 1}) {
    const std::int64_t placed = placed_seconds(*time, now);
    fuzz::require(placed == time->seconds || (time->leap_second && placed == time->seconds + 1),
                  "a time is placed on its second, a leap second also on the next");
  }
  if (const auto text = utc_text(time->seconds, time->nanos)) {
    const auto again = parse_rfc3339(*text);
    fuzz::require(again && again->seconds == time->seconds && again->nanos == time->nanos &&
                      !again->leap_second,
                  "the same instant in UTC reads the same");
  }
  return 0;
}
