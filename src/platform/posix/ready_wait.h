#pragma once

#include <chrono>

namespace larkspan {

// Waits until `fd` is ready for `events` (poll flags) or `deadline` has passed; a deadline in
// the past only looks. False when the deadline passed first; true also on a poll error, which
// the next call on the descriptor reports.
bool wait_until_ready(int fd, short events, std::chrono::steady_clock::time_point deadline);

}  // namespace larkspan
