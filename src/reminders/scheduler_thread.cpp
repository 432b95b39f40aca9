#include "reminders/scheduler_thread.h"

#include <cstdio>
#include <filesystem>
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

// Tells of a failed write once per run of failures, not at every cycle that tries again.
class WriteFailureReport {
 public:
  void after(const Result<void>& written, const std::filesystem::path& path) {
    if (written) {
      told_ = false;
      return;
    }
    if (told_) return;
    told_ = true;
    std::string report = "larkspan: reminders file not written: " + path.string() + ": " +
                         written.error().message + "\n";
    std::fputs(report.c_str(), stderr);
  }

 private:
  bool told_ = false;
};

void run_cycle(const ShellHandle& shell, Clock& clock, WriteFailureReport& report) {
  const auto now = clock.now_utc();
  std::vector<Reminder> due = registered_scheduler(shell)->take_due(now);
  for (Reminder& reminder : due) {
    shell->show_notice(
        DesktopNotice{std::move(reminder.title), std::move(reminder.body), NoticeSource::shell});
  }
  // A write that failed, here or for the page's list, is tried again at every cycle: memory
  // keeps the keys, but a restart before the file has them shows their reminders again.
  std::shared_ptr<Scheduler> scheduler = registered_scheduler(shell);
  if (due.empty() && !scheduler->write_pending()) return;
  report.after(scheduler->persist(now), scheduler->path());
}

void sleep_pause(std::chrono::seconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace

void scheduler_loop(ShellHandle shell, Clock& clock, const Pause& pause) {
  WriteFailureReport report;
  for (;;) {
    run_cycle(shell, clock, report);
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
