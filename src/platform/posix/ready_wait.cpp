/*
 * Waits with poll on a single descriptor until it is ready or a steady-clock deadline passes. The
 * timeout is recomputed on each pass, so interruptions do not extend the wait.
 */
#include "platform/posix/ready_wait.h"

#include <poll.h>

#include <cerrno>

namespace larkspan {
namespace {

int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  const auto now = std::chrono::steady_clock::now();
  if (deadline <= now) return 0;
  // Rounds up, so 0.4 ms left becomes 1 ms and not a zero-timeout poll that returns early.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  return static_cast<int>(left.count());
}

}  // namespace

bool wait_until_ready(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = ::poll(&entry, 1, milliseconds_left(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    // EINTR loops back and polls again with the time left.
    if (errno != EINTR) return true;
  }
}

}  // namespace larkspan
