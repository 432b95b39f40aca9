#include "reminders/fired_room.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <string_view>
#include <unordered_set>

#include "base/date_time.h"
#include "reminders/due_standing.h"
#include "reminders/json_string.h"
#include "reminders/kept_keys.h"

namespace larkspan {
namespace {

// A key with its comma: the field's keys take one byte less than the sum of these.
std::size_t entry_bytes(std::string_view key) {
  return json_string_size(key) + 1;
}

std::size_t field_bytes(std::size_t entries_bytes, std::size_t count) {
  return count == 0 ? 0 : entries_bytes - 1;
}

// A key whose reminder can still fall due: it stops being able to once `at` is far enough
// behind, so such keys go over to the others in the order of their times.
struct LiveKey {
  std::int64_t seconds;
  std::uint32_t nanos;
  std::size_t bytes;

  bool operator<(const LiveKey& other) const {
    return seconds != other.seconds ? seconds < other.seconds : nanos < other.nanos;
  }
};

LiveKey live_key(std::string_view key, const DateTime& at, UtcInstant now) {
  return {placed_seconds(at, now.seconds), at.nanos, entry_bytes(key)};
}

// The FIRED_KEEP_MAX longest entries of those given.
class LongestEntries {
 public:
  void add(std::size_t bytes) {
    longest_.push(bytes);
    sum_ += bytes;
    if (longest_.size() > FIRED_KEEP_MAX) {
      sum_ -= longest_.top();
      longest_.pop();
    }
  }
  std::size_t sum() const { return sum_; }
  std::size_t count() const { return longest_.size(); }

 private:
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> longest_;
  std::size_t sum_ = 0;
};

}  // namespace

std::size_t fired_keys_bytes(const std::vector<std::string>& keys) {
  std::size_t bytes = 0;
  for (const std::string& key : keys) bytes += entry_bytes(key);
  return field_bytes(bytes, keys.size());
}

std::size_t most_fired_keys_bytes(const std::vector<Reminder>& items,
                                  std::vector<std::string> fired,
                                  std::chrono::system_clock::time_point now) {
  const UtcInstant instant = utc_instant(now);
  // A key of one that can no longer fall due that is not among the greatest now never is
  // again: keys are only ever added.
  const auto past = std::partition(fired.begin(), fired.end(), [&](const std::string& key) {
    return live_key_time(key, instant).has_value();
  });
  fired.erase(keep_greatest_past(past, fired.end()), fired.end());

  std::vector<LiveKey> live;
  LongestEntries past_entries;
  for (const std::string& key : fired) {
    if (std::optional<DateTime> at = live_key_time(key, instant)) {
      live.push_back(live_key(key, *at, instant));
    } else {
      past_entries.add(entry_bytes(key));
    }
  }
  const std::unordered_set<std::string_view> recorded(fired.begin(), fired.end());
  std::unordered_set<std::string> from_items;
  for (const Reminder& reminder : items) {
    std::optional<DateTime> at = read_date_time(reminder.at, DateTimeSyntax::relaxed);
    if (!at || due_standing(*at, instant) == DueStanding::past) continue;
    std::string key = reminder.id + "@" + reminder.at;
    if (recorded.contains(key)) continue;
    const LiveKey entry = live_key(key, *at, instant);
    if (from_items.insert(std::move(key)).second) live.push_back(entry);
  }

  std::sort(live.begin(), live.end());
  std::size_t live_bytes = 0;
  for (const LiveKey& key : live) live_bytes += key.bytes;
  std::size_t most =
      field_bytes(live_bytes + past_entries.sum(), live.size() + past_entries.count());
  for (std::size_t index = 0; index < live.size(); ++index) {
    live_bytes -= live[index].bytes;
    past_entries.add(live[index].bytes);
    most = std::max(most, field_bytes(live_bytes + past_entries.sum(),
                                      live.size() - index - 1 + past_entries.count()));
  }
  return most;
}

}  // namespace larkspan
