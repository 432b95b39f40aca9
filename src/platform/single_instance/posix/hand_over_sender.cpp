#include "platform/single_instance/posix/hand_over_sender.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <optional>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace larkspan {
namespace {

using Clock = std::chrono::steady_clock;

// A busy receiver frees a place within its idle limit; asking again this often is plenty.
constexpr std::chrono::milliseconds kRetryPause{50};

enum class Attempt { answered, no_receiver, refused, timed_out };

int milliseconds_left(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// False when the deadline passed first.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = ::poll(&entry, 1, milliseconds_left(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the next call on the socket reports the error
  }
}

// nullopt when the deadline passed; false when the receiver stopped taking bytes.
std::optional<bool> send_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    if (!wait_for(fd, POLLOUT, deadline)) return std::nullopt;
    ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Attempt read_answer(int fd, Clock::time_point deadline) {
  for (;;) {
    if (!wait_for(fd, POLLIN, deadline)) return Attempt::timed_out;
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
  auto sent = send_all(fd.get(), record, deadline);
  if (!sent) return Attempt::timed_out;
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
