// A reminder's due time: whatever it reads lies in range, is placed on its own second or the
// next, has its offset taken away, and written back in the plain UTC form reads as the same
// instant.
#include <chrono>
#include <cstdio>
#include <string>

#include "base/date_time.h"
#include "fuzz/fuzz_input.h"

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

// The offset east of UTC written at the end of `text` in seconds, with the text before it.
std::optional<std::pair<std::string_view, std::int64_t>> written_offset(std::string_view text) {
  if (text.size() < 6 || text[text.size() - 3] != ':') return std::nullopt;
  std::string_view rest = text.substr(text.size() - 6);
  std::int64_t sign = 0;
  if (rest[0] == '+' || rest[0] == '-') {
    sign = rest[0] == '+' ? 1 : -1;
  } else if (text.size() >= 8 && text.substr(text.size() - 8, 3) == "\u2212") {
    sign = -1;
    rest = text.substr(text.size() - 8);
  } else {
    return std::nullopt;
  }
  const std::string_view digits = text.substr(text.size() - 5);
  const auto value = [&](std::size_t at) {
    return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
  };
  return std::pair{text.substr(0, text.size() - rest.size()),
                   sign * (value(0) * 3600 + value(3) * 60)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto time = read_date_time(fuzz::as_text(data, size), DateTimeSyntax::relaxed);
  if (!time) return 0;
  fuzz::require(time->nanos < 1'000'000'000, "the fraction stays below one second");
  for (const std::int64_t now : {std::int64_t{0}, time->seconds, time->seconds + 1}) {
    const std::int64_t placed = placed_seconds(*time, now);
    fuzz::require(placed == time->seconds || (time->leap_second && placed == time->seconds + 1),
                  "a time is placed on its second, a leap second also on the next");
  }
  // The written time minus its offset: the same wall time in UTC lies the offset later.
  if (const auto offset = written_offset(fuzz::as_text(data, size))) {
    const auto in_utc = read_date_time(std::string(offset->first) + "Z", DateTimeSyntax::relaxed);
    fuzz::require(in_utc && in_utc->seconds - offset->second == time->seconds,
                  "the offset is taken away from the written time");
  }
  if (const auto text = utc_text(time->seconds, time->nanos)) {
    const auto again = read_date_time(*text, DateTimeSyntax::relaxed);
    fuzz::require(again && again->seconds == time->seconds && again->nanos == time->nanos &&
                      !again->leap_second,
                  "the same instant in UTC reads the same");
  }
  return 0;
}
