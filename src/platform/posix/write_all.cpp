/*
 * Loops until every byte is written, resending the unwritten rest after each short write.
 */
#include "platform/posix/write_all.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/ready_wait.h"

namespace larkspan {

WriteOutcome write_all(int fd, std::string_view bytes,
                       std::chrono::steady_clock::time_point deadline) {
  struct stat status {};
  // A failed fstat is treated as a non-socket and falls back to write.
  const bool socket = ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
  while (!bytes.empty()) {
    const ssize_t written = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                   : ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // With the default deadline, which is the clock's epoch and so already past, this only
      // looks. A full descriptor then gives timed_out at once.
      if (!wait_until_ready(fd, POLLOUT, deadline)) return WriteOutcome::timed_out;
      continue;
    }
    // A return of 0 with nothing written counts as a failure, so the loop cannot spin.
    if (written <= 0) return WriteOutcome::failed;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteOutcome::written;
}

}  // namespace larkspan
