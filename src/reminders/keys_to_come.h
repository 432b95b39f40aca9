#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "reminders/reminder.h"

namespace larkspan {

// The fired keys that `items` can still come to record from `now` on, besides those already in
// `fired`: one per reminder that can still fall due, each once. A reminder whose time is too
// far behind never records its key, and one with an unreadable `at` never does.
std::vector<std::string> keys_to_come(const std::vector<Reminder>& items,
                                      const std::vector<std::string>& fired,
                                      std::chrono::system_clock::time_point now);

}  // namespace larkspan
