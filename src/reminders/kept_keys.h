#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "reminders/due_standing.h"

namespace larkspan {

// The most fired keys the reminders file keeps of reminders that can no longer fall due.
inline constexpr std::size_t FIRED_KEEP_MAX = 1000;

// The time of the reminder a fired key ("id@at") was formed from, when its `at` reads and the
// reminder can still fall due at `now` (ahead or due); nothing when it never can again.
std::optional<DateTime> live_key_time(std::string_view key, UtcInstant now);

// The fired keys the reminders file keeps at `now`, in ascending byte order: every key whose
// reminder can still fall due, since one left out would show its reminder again after a
// restart, and of the others the FIRED_KEEP_MAX greatest by bytes.
std::vector<std::string> keys_to_keep(std::vector<std::string> keys,
                                      std::chrono::system_clock::time_point now);

// Of keys whose reminders can no longer fall due, the FIRED_KEEP_MAX greatest by bytes; the
// others are moved to the end, and the new end is returned.
std::vector<std::string>::iterator keep_greatest_past(std::vector<std::string>::iterator begin,
                                                      std::vector<std::string>::iterator end);

}  // namespace larkspan
