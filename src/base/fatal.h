#pragma once

#include <string_view>

namespace larkspan {

// Exit status of every fatal stop.
inline constexpr int kFatalExitStatus = 101;

// Writes the failure report (the message and where it was raised) to the error stream and ends
// the process with status 101 at once, without the exit hooks. The place is taken with the
// compiler built-ins rather than std::source_location, which Clang 14 cannot build with
// libstdc++.
[[noreturn]] void fatal_stop(std::string_view message, const char* file = __builtin_FILE(),
                             unsigned line = __builtin_LINE());

}  // namespace larkspan
