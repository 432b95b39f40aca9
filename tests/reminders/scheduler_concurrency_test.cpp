#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "reminders/scheduler.h"
#include "reminders/stored_reader.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using namespace std::chrono;

const system_clock::time_point kNine = sys_days{2026y / March / 1} + 9h;
constexpr int kLists = 200;

std::vector<Reminder> generation(int number) {
  std::vector<Reminder> items;
  for (int k = 0; k < 5; ++k) {
    std::string id = "g" + std::to_string(number) + "-" + std::to_string(k);
    items.push_back({id, "2026-03-01T09:00:00Z", "title " + id, "body", ""});
  }
  return items;
}

// The UI thread replaces the list while the scheduler thread takes due reminders and writes
// the file. Once set_reminders has returned, the file must hold that list: a write that copied
// an older list must never land after it.
TEST(SchedulerConcurrency, FileHoldsTheNewestListAfterEachReplacement) {
  testing::TempFolder folder;
  std::filesystem::path file = folder.path() / "reminders.json";
  auto scheduler = Scheduler::load(file);
  std::atomic<bool> done{false};
  std::vector<std::string> shown;  // the scheduler thread's alone until it is joined
  std::thread scheduler_thread([&] {
    while (!done) {
      auto due = scheduler->take_due(kNine);
      for (const auto& reminder : due) shown.push_back(reminder.id);
      // Every pass, to keep a write in flight as often as possible.
      EXPECT_TRUE(scheduler->persist(kNine).ok());
    }
  });

  // On a fault the loop stops, but the thread is still joined.
  for (int number = 1; number <= kLists && !::testing::Test::HasFailure(); ++number) {
    EXPECT_FALSE(scheduler->set_reminders(generation(number), kNine)) << "list " << number;
    Result<Stored> stored = parse_stored(testing::read_text(file));
    EXPECT_TRUE(stored.ok() && stored.value().items == generation(number))
        << "after list " << number;
  }
  done = true;
  scheduler_thread.join();
  if (HasFailure()) return;

  // Nothing is shown twice, and every reminder of the last list is shown.
  for (const auto& reminder : scheduler->take_due(kNine)) shown.push_back(reminder.id);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
  for (const auto& reminder : generation(kLists)) {
    EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), reminder.id)) << reminder.id;
  }
}

}  // namespace
}  // namespace larkspan
