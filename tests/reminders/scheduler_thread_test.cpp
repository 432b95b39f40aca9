#include "reminders/scheduler_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "reminders/scheduler.h"
#include "reminders/stored_reader.h"
#include "support/in_memory_runtime.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using namespace std::chrono;

const system_clock::time_point kNine = sys_days{2026y / March / 1} + 9h;

class FakeClock final : public Clock {
 public:
  system_clock::time_point now_utc() override { return now; }
  system_clock::time_point now = kNine;
};

// Ends the loop from inside a pause.
struct StopLoop {};

Reminder reminder(std::string id, std::string at) {
  return {id, std::move(at), "title " + id, "body " + id, "https://example.test/" + id};
}

std::vector<std::string> titles(const std::vector<DesktopNotice>& notices) {
  std::vector<std::string> out;
  for (const auto& notice : notices) out.push_back(notice.title);
  return out;
}

std::string utc_text(system_clock::time_point time) {
  auto day = floor<days>(time);
  year_month_day date{day};
  hh_mm_ss clock{floor<seconds>(time - day)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

class SchedulerLoopTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.path() / "reminders.json"; }

  // Registers a Scheduler holding `items`, without writing the file.
  void register_items(std::vector<Reminder> items) {
    shell_.register_state(std::make_shared<Scheduler>(file(), Stored{std::move(items), {}}));
  }

  // Runs `cycles` cycles; `observe` runs at the start of each pause. Pauses move the clock on
  // by their length.
  void run_cycles(int cycles, const std::function<void()>& observe = {}) {
    int done = 0;
    Pause pause = [&](seconds length) {
      pauses_.push_back(length);
      if (observe) observe();
      clock_.now += length;
      if (++done == cycles) throw StopLoop{};
    };
    EXPECT_THROW(scheduler_loop(shell_, clock_, pause), StopLoop);
  }

  testing::TempFolder folder_;
  std::shared_ptr<testing::InMemoryRuntime> runtime_ = std::make_shared<testing::InMemoryRuntime>();
  ShellHandle shell_{runtime_};
  FakeClock clock_;
  std::vector<seconds> pauses_;
};

TEST_F(SchedulerLoopTest, FirstCycleRunsAtOnceAndShowsEachDueReminderThenWritesTheFile) {
  register_items(
      {reminder("a", "2026-03-01T08:00:00Z"), reminder("ahead", "2026-03-01T09:00:00.5Z"),
       reminder("b", "2026-03-01T03:00:00Z"), reminder("too-late", "2026-03-01T02:59:59Z")});
  run_cycles(1, [&] {
    EXPECT_EQ(titles(runtime_->notices()),
              (std::vector<std::string>{"title a", "title ahead", "title b"}));
    Result<Stored> stored = parse_stored(testing::read_text(file()));
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    EXPECT_EQ(stored.value().fired.size(), 3u);
  });
  ASSERT_EQ(runtime_->notices().size(), 3u);
  EXPECT_EQ(runtime_->notices()[0].body, "body a");
}

TEST_F(SchedulerLoopTest, CycleWithNothingDueShowsAndWritesNothing) {
  register_items({reminder("soon", "2026-03-01T09:00:10Z"), reminder("bad", "09:00")});
  run_cycles(1);
  EXPECT_TRUE(runtime_->notices().empty());
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SchedulerLoopTest, ReminderAheadFiresInTheCycleAfterTheFifteenSecondPause) {
  register_items({reminder("soon", "2026-03-01T09:00:10Z")});
  std::vector<std::size_t> shown_before_pause;
  run_cycles(3, [&] { shown_before_pause.push_back(runtime_->notices().size()); });
  EXPECT_EQ(shown_before_pause, (std::vector<std::size_t>{0, 1, 1}));
  EXPECT_EQ(pauses_, (std::vector<seconds>(3, seconds(15))));
}

// A file stands where the folder should be, then goes: the write is tried again at each cycle,
// also at one that finds nothing due, until it succeeds, and the failure is one line on the
// error stream, not one per cycle.
TEST_F(SchedulerLoopTest, FailedWriteIsRetriedAtEachCycleAndToldOnce) {
  const auto blocker = folder_.path() / "blocker";
  testing::write_text(blocker, "a file where a folder should be");
  const auto path = blocker / "reminders.json";
  shell_.register_state(
      std::make_shared<Scheduler>(path, Stored{{reminder("a", "2026-03-01T09:00:00Z")}, {}}));
  int cycle = 0;
  ::testing::internal::CaptureStderr();
  run_cycles(4, [&] {
    if (++cycle == 3) std::filesystem::remove(blocker);
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "larkspan: reminders file not written: " + path.string() + ": Not a directory\n");
  EXPECT_EQ(titles(runtime_->notices()), (std::vector<std::string>{"title a"}));
  Result<Stored> stored = parse_stored(testing::read_text(path));
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_EQ(stored.value().fired, (std::vector<std::string>{"a@2026-03-01T09:00:00Z"}));
}

// The page was told its list was not saved; the next cycle writes it, though nothing is due.
TEST_F(SchedulerLoopTest, ListNotSavedForThePageIsWrittenAtTheNextCycle) {
  const auto blocker = folder_.path() / "blocker";
  testing::write_text(blocker, "a file where a folder should be");
  auto scheduler = std::make_shared<Scheduler>(blocker / "reminders.json", Stored{});
  shell_.register_state(scheduler);
  std::optional<ListFailure> failure =
      scheduler->set_reminders({reminder("later", "2026-03-01T10:00:00Z")}, kNine);
  ASSERT_TRUE(failure && failure->kind == ListFailure::Kind::not_saved);
  std::filesystem::remove(blocker);
  run_cycles(1);
  Result<Stored> stored = parse_stored(testing::read_text(blocker / "reminders.json"));
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  EXPECT_EQ(stored.value().items.size(), 1u);
}

TEST_F(SchedulerLoopTest, MissingSchedulerEndsTheThreadAlone) {
  Pause pause = [](seconds) { FAIL() << "no cycle should complete"; };
  EXPECT_THROW(scheduler_loop(shell_, clock_, pause), SchedulerThreadError);
  scheduler_thread_main(shell_, clock_, pause);
  EXPECT_TRUE(runtime_->notices().empty());
}

// The real thread, clock and sleep: the first cycle must not wait for a pause.
TEST_F(SchedulerLoopTest, StartedThreadRunsItsFirstCycleWithoutWaiting) {
  register_items({reminder("now", utc_text(system_clock::now() - 10s))});
  start_scheduler(shell_);
  // Waits for the file too, so that the thread is done with the folder before it is removed.
  auto deadline = steady_clock::now() + 10s;
  while ((runtime_->notices().empty() || !std::filesystem::exists(file())) &&
         steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(titles(runtime_->notices()), (std::vector<std::string>{"title now"}));
}

}  // namespace
}  // namespace larkspan
