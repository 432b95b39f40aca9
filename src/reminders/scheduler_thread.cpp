#include "reminders/scheduler_thread.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "reminders/scheduler.h"

namespace larkspan {
namespace {

std::shared_ptr<Scheduler> registered_scheduler(const ShellHandle& shell) {
  std::shared_ptr<Scheduler> scheduler = shell.find_state<Scheduler>();
  if (!scheduler) throw SchedulerThreadError("the Scheduler is not registered");
  return scheduler;
}

void run_cycle(const ShellHandle& shell, Clock& clock) {
  const auto now = clock.now_utc();
  std::vector<Reminder> due = registered_scheduler(shell)->take_due(now);
  if (due.empty()) return;
  for (Reminder& reminder : due) {
    shell->show_notice(
        DesktopNotice{std::move(reminder.title), std::move(reminder.body), NoticeSource::shell});
  }
  // Memory keeps the keys and the next write carries them, but a restart before then shows
  // these reminders again: worth a line on the error stream.
  Result<void> written = registered_scheduler(shell)->persist(now);
  if (!written) {
    std::string report = "larkspan: reminders file not written: " + written.error().message + "\n";
    std::fputs(report.c_str(), stderr);
  }
}

void sleep_pause(std::chrono::seconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace

void scheduler_loop(ShellHandle shell, Clock& clock, const Pause& pause) {
  for (;;) {
    run_cycle(shell, clock);
    pause(std::chrono::seconds(SCHEDULER_TICK_SECS));
  }
}

void scheduler_thread_main(ShellHandle shell, Clock& clock, const Pause& pause) {
  try {
    scheduler_loop(std::move(shell), clock, pause);
  } catch (const std::exception& error) {
    std::string report = "larkspan: scheduler thread stopped: " + std::string(error.what()) + "\n";
    std::fputs(report.c_str(), stderr);
  }
}

void start_scheduler(const ShellHandle& shell) {
  try {
    std::thread([clone = shell] {
      SystemClock clock;
      scheduler_thread_main(clone, clock, sleep_pause);
    }).detach();
  } catch (const std::system_error&) {
    fatal_stop("failed to spawn thread");
  }
}

}  // namespace larkspan
