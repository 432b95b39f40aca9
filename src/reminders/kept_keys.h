#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace larkspan {

// The most fired keys the reminders file keeps of reminders that can no longer fall due.
inline constexpr std::size_t FIRED_KEEP_MAX = 1000;

// The fired keys ("id@at") the reminders file keeps at `now`, in ascending byte order: every key
// whose reminder can still fall due (its `at` reads and is ahead or due), since one left out
// would show its reminder again after a restart, and of the others the FIRED_KEEP_MAX greatest
// by bytes.
std::vector<std::string> keys_to_keep(std::vector<std::string> keys,
                                      std::chrono::system_clock::time_point now);

}  // namespace larkspan
