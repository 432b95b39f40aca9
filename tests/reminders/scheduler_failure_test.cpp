// Memory running out part way through a pass under the Scheduler's locks: the pass fails, and
// the next one finds the Scheduler whole, with no reminder lost or shown twice.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "reminders/scheduler.h"

namespace {

// Allocations left before the next one fails on this thread; negative: none fails.
thread_local long allocations_until_failure = -1;

}  // namespace

void* operator new(std::size_t size) {
  if (allocations_until_failure == 0) throw std::bad_alloc();
  if (allocations_until_failure > 0) --allocations_until_failure;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Once these are inlined into a caller, GCC sees free() given the result of operator new and
// warns; here the two are replaced together, so the pairing is malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace larkspan {
namespace {

using namespace std::chrono;

const system_clock::time_point kNine = sys_days{2026y / March / 1} + 9h;

std::vector<std::string> ids(const std::vector<Reminder>& reminders) {
  std::vector<std::string> out;
  for (const auto& each : reminders) out.push_back(each.id);
  return out;
}

TEST(SchedulerOutOfMemory, FailedPassLeavesNothingRecorded) {
  const std::string at = "2026-03-01T09:00:00.123456789Z";
  const std::vector<Reminder> items{{"first-with-a-long-id", at, "a title long enough", "b", "u"},
                                    {"shown-before", at, "t", "b", "u"},
                                    {"second-with-a-long-id", at, "another long title", "b", "u"}};
  bool completed = false;
  for (long failure_at = 0; !completed; ++failure_at) {
    Scheduler scheduler("/nonexistent/reminders.json", Stored{items, {"shown-before@" + at}});
    allocations_until_failure = failure_at;
    try {
      std::vector<Reminder> due = scheduler.take_due(kNine);
      allocations_until_failure = -1;
      completed = true;
      EXPECT_EQ(ids(due),
                (std::vector<std::string>{"first-with-a-long-id", "second-with-a-long-id"}));
    } catch (const std::bad_alloc&) {
      allocations_until_failure = -1;
      EXPECT_EQ(ids(scheduler.take_due(kNine)),
                (std::vector<std::string>{"first-with-a-long-id", "second-with-a-long-id"}))
          << "after failing at allocation " << failure_at;
    }
    EXPECT_TRUE(scheduler.take_due(kNine).empty());
  }
}

// So many reminders fall due at once that the fired set grows and rehashes before memory runs
// out: the roll-back must still find every key of the pass.
TEST(SchedulerOutOfMemory, RollBackAfterTheFiredSetHasGrown) {
  const std::string at = "2026-03-01T09:00:00Z";
  std::vector<Reminder> items;
  for (int i = 0; i < 64; ++i)
    items.push_back({"reminder-" + std::to_string(i), at, "t", "b", "u"});
  const std::vector<std::string> all = ids(items);
  bool completed = false;
  for (long failure_at = 0; !completed; ++failure_at) {
    Scheduler scheduler("/nonexistent/reminders.json", Stored{items, {}});
    allocations_until_failure = failure_at;
    try {
      std::vector<Reminder> due = scheduler.take_due(kNine);
      allocations_until_failure = -1;
      completed = true;
      EXPECT_EQ(ids(due), all);
    } catch (const std::bad_alloc&) {
      allocations_until_failure = -1;
      EXPECT_EQ(ids(scheduler.take_due(kNine)), all)
          << "after failing at allocation " << failure_at;
    }
  }
}

}  // namespace
}  // namespace larkspan
