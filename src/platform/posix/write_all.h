#pragma once

#include <chrono>
#include <string_view>

namespace larkspan {

enum class WriteOutcome {
  written,    // every byte was taken
  failed,     // the descriptor refused them, or a socket's reader has gone
  timed_out,  // a non-blocking descriptor took no more before the deadline
};

// Writes the whole of `bytes` to `fd`, through short writes and interruptions. A non-blocking
// descriptor that is full is waited for until `deadline`; by default it is not waited for at
// all. A socket whose reader has gone fails rather than raising SIGPIPE.
WriteOutcome write_all(int fd, std::string_view bytes,
                       std::chrono::steady_clock::time_point deadline = {});

}  // namespace larkspan
