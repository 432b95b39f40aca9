#include "reminders/kept_keys.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/date_time.h"
#include "reminders/due_standing.h"

namespace larkspan {
namespace {

// The key's `at` follows its last "@": an `at` that reads as a date-time holds no "@", while
// an `id` may.
bool can_still_fall_due(std::string_view key, UtcInstant now) {
  const std::size_t separator = key.rfind('@');
  if (separator == std::string_view::npos) return false;
  std::optional<DateTime> at = read_date_time(key.substr(separator + 1), DateTimeSyntax::relaxed);
  return at && due_standing(*at, now) != DueStanding::past;
}

}  // namespace

std::vector<std::string> keys_to_keep(std::vector<std::string> keys,
                                      std::chrono::system_clock::time_point now) {
  if (keys.size() > FIRED_KEEP_MAX) {
    const UtcInstant instant = utc_instant(now);
    // Those that can no longer fall due first, each part in byte order, so that the last
    // FIRED_KEEP_MAX are the ones to keep.
    auto live = std::partition(keys.begin(), keys.end(), [&](const std::string& key) {
      return !can_still_fall_due(key, instant);
    });
    std::sort(keys.begin(), live);
    std::sort(live, keys.end());
    keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(FIRED_KEEP_MAX));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace larkspan
