#include "reminders/kept_keys.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "reminders/due_standing.h"

namespace larkspan {
namespace {

// The key's `at` follows its last "@": an `at` that reads as a date-time holds no "@", while
// an `id` may.
bool key_can_still_fall_due(std::string_view key, UtcInstant now) {
  const std::size_t separator = key.rfind('@');
  return separator != std::string_view::npos && can_still_fall_due(key.substr(separator + 1), now);
}

}  // namespace

std::vector<std::string> keys_to_keep(std::vector<std::string> keys,
                                      std::chrono::system_clock::time_point now) {
  const UtcInstant instant = utc_instant(now);
  // Those that can still fall due first, all kept; then the greatest of the others.
  const auto others = std::partition(keys.begin(), keys.end(), [&](const std::string& key) {
    return key_can_still_fall_due(key, instant);
  });
  if (keys.end() - others > static_cast<std::ptrdiff_t>(FIRED_KEEP_MAX)) {
    const auto kept_end = others + static_cast<std::ptrdiff_t>(FIRED_KEEP_MAX);
    std::nth_element(others, kept_end - 1, keys.end(), std::greater<>());
    keys.erase(kept_end, keys.end());
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace larkspan
