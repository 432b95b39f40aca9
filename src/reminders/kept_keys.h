#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace larkspan {

// The most fired keys the reminders file keeps.
inline constexpr std::size_t FIRED_KEEP_MAX = 1000;

// The fired keys ("id@at") the reminders file keeps at `now`, at most FIRED_KEEP_MAX, in
// ascending byte order. A key whose reminder can still fall due (its `at` reads and is ahead
// or due) is never left out for one that cannot: left out, it would show its reminder again
// after a restart. Among keys of the same standing the greatest by bytes are kept.
std::vector<std::string> keys_to_keep(std::vector<std::string> keys,
                                      std::chrono::system_clock::time_point now);

}  // namespace larkspan
