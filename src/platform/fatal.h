#pragma once

#include <source_location>
#include <string_view>

namespace larkspan {

// Exit status of every fatal stop.
inline constexpr int kFatalExitStatus = 101;

// Writes the failure report (the message and where it was raised) to the error stream and ends
// the process with status 101 at once, without the exit hooks.
[[noreturn]] void fatal_stop(std::string_view message,
                             std::source_location where = std::source_location::current());

}  // namespace larkspan
