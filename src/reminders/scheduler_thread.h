#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>

#include "platform/shell_runtime.h"

namespace larkspan {

// The pause after each cycle's work: a pause, not a fixed rate.
inline constexpr int SCHEDULER_TICK_SECS = 15;

// The current UTC time, with sub-second precision.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now_utc() = 0;
};

class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now_utc() override {
    return std::chrono::system_clock::now();
  }
};

// Waits the given time before the next cycle.
using Pause = std::function<void(std::chrono::seconds)>;

// A fatal error on the scheduler thread. It ends that thread alone; the shell runs on and no
// reminder fires until the next start. An exception, because it must leave the endless loop
// from inside a cycle, as an allocation failure there does.
class SchedulerThreadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs a cycle at once and another after each pause, for the life of the process: each
// reminder due shows one notice (handed over, never awaited), and a cycle that found any, or
// that follows a failed write, has the reminders file written once, after its notices. The
// first failed write of a run of failures is one line on the error stream. Throws
// SchedulerThreadError when the Scheduler is not registered.
[[noreturn]] void scheduler_loop(ShellHandle shell, Clock& clock, const Pause& pause);

// The scheduler thread's body: the loop, ended by a fatal error with a report on the error
// stream and without stopping the process.
void scheduler_thread_main(ShellHandle shell, Clock& clock, const Pause& pause);

// Starts the one scheduler thread, detached, on the system clock with a 15-second pause.
// Stops the program with "failed to spawn thread" when the thread cannot be started.
void start_scheduler(const ShellHandle& shell);

}  // namespace larkspan
