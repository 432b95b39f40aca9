/*
 * Lists the keys that the page's reminders could still add to the fired list. It leaves out keys
 * already recorded and repeats within items.
 */
#include "reminders/keys_to_come.h"

#include <string_view>
#include <unordered_set>

#include "reminders/due_standing.h"

namespace larkspan {

std::vector<std::string> keys_to_come(const std::vector<Reminder>& items,
                                      const std::vector<std::string>& fired,
                                      std::chrono::system_clock::time_point now) {
  const UtcInstant instant = utc_instant(now);
  std::unordered_set<std::string_view> known(fired.begin(), fired.end());
  std::vector<std::string> keys;
  // Never grown past this, so the views of `known` into its keys stay valid.
  keys.reserve(items.size());
  for (const Reminder& reminder : items) {
    // Reminders with an unreadable or past time are dropped before their key is built.
    if (!can_still_fall_due(reminder.at, instant)) continue;
    std::string key = reminder.id + "@" + reminder.at;
    // Each new key joins known, so a key repeated within items is caught here as well.
    if (known.contains(key)) continue;
    keys.push_back(std::move(key));
    known.insert(keys.back());
  }
  return keys;
}

}  // namespace larkspan
