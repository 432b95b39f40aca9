#include "platform/single_instance/posix/hand_over_sender.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <thread>

#include "platform/posix/ready_wait.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/write_all.h"

namespace larkspan {
namespace {

using Clock = std::chrono::steady_clock;

// A busy receiver frees a place within its idle limit; asking again this often is plenty.
constexpr std::chrono::milliseconds kRetryPause{50};

enum class Attempt { answered, no_receiver, refused, timed_out };

Attempt read_answer(int fd, Clock::time_point deadline) {
  for (;;) {
    if (!wait_until_ready(fd, POLLIN, deadline)) return Attempt::timed_out;
    char answer = 0;
    ssize_t got = ::recv(fd, &answer, 1, 0);
    if (got == 1) return Attempt::answered;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return Attempt::refused;
  }
}

Attempt try_once(const sockaddr_un& address, std::string_view record, Clock::time_point deadline) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return Attempt::no_receiver;
  // NOLINTNEXTLINE: the sockets API takes the generic address type.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A full queue refuses at once on a non-blocking socket rather than waiting.
    return errno == EAGAIN || errno == EINTR ? Attempt::refused : Attempt::no_receiver;
  }
  if (write_all(fd.get(), record, deadline) == WriteOutcome::timed_out) return Attempt::timed_out;
  // A receiver that stopped reading may still have answered: the answer decides.
  return read_answer(fd.get(), deadline);
}

}  // namespace

HandOverOutcome send_hand_over(const sockaddr_un& address, std::string_view record,
                               std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    switch (try_once(address, record, deadline)) {
      case Attempt::answered:
        return HandOverOutcome::answered;
      case Attempt::no_receiver:
        return HandOverOutcome::no_receiver;
      case Attempt::timed_out:
        return HandOverOutcome::timed_out;
      case Attempt::refused:
        break;
    }
    if (Clock::now() + kRetryPause >= deadline) return HandOverOutcome::timed_out;
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace larkspan
