#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.h"

namespace larkspan {

// Runs `body` on a new thread named `name` with a stack of `stack_bytes` and waits for its end.
// The error carries the system's text when the thread cannot be started.
Result<void> run_on_thread_with_stack(const std::string& name, std::size_t stack_bytes,
                                      std::function<void()> body);

}  // namespace larkspan
