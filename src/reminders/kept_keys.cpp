#include "reminders/kept_keys.h"

#include <algorithm>
#include <functional>

namespace larkspan {

std::optional<DateTime> live_key_time(std::string_view key, UtcInstant now) {
  // The key's `at` follows its last "@": an `at` that reads as a date-time holds no "@", while
  // an `id` may.
  const std::size_t separator = key.rfind('@');
  if (separator == std::string_view::npos) return std::nullopt;
  std::optional<DateTime> at = read_date_time(key.substr(separator + 1), DateTimeSyntax::relaxed);
  if (!at || due_standing(*at, now) == DueStanding::past) return std::nullopt;
  return at;
}

std::vector<std::string>::iterator keep_greatest_past(std::vector<std::string>::iterator begin,
                                                      std::vector<std::string>::iterator end) {
  if (end - begin <= static_cast<std::ptrdiff_t>(FIRED_KEEP_MAX)) return end;
  const auto kept_end = begin + static_cast<std::ptrdiff_t>(FIRED_KEEP_MAX);
  std::nth_element(begin, kept_end - 1, end, std::greater<>());
  return kept_end;
}

std::vector<std::string> keys_to_keep(std::vector<std::string> keys,
                                      std::chrono::system_clock::time_point now) {
  const UtcInstant instant = utc_instant(now);
  // Those that can still fall due first, all kept; then the greatest of the rest.
  const auto past = std::partition(keys.begin(), keys.end(), [&](const std::string& key) {
    return live_key_time(key, instant).has_value();
  });
  keys.erase(keep_greatest_past(past, keys.end()), keys.end());
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace larkspan
