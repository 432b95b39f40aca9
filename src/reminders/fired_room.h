#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "reminders/reminder.h"

namespace larkspan {

// The bytes that `keys` take between the fired field's brackets: each escaped, commas between.
std::size_t fired_keys_bytes(const std::vector<std::string>& keys);

// The most bytes that the fired keys can take between the fired field's brackets, at any time
// from `now` on while `items` is the list, given the keys `fired` already recorded. Each
// reminder of `items` that can still fall due may fire; every key is kept while its reminder can
// still fall due, and then counts among the FIRED_KEEP_MAX kept of those that cannot, taken as
// the longest ones since which of them are greatest by bytes depends on what fires.
std::size_t most_fired_keys_bytes(const std::vector<Reminder>& items,
                                  std::vector<std::string> fired,
                                  std::chrono::system_clock::time_point now);

}  // namespace larkspan
