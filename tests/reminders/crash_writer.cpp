// Writes the reminders file at argv[1] over and over until it is killed. Each list names its
// own length in every title, so a reader can tell a complete file from a torn one.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "reminders/scheduler.h"

namespace {

std::vector<larkspan::Reminder> list_of(int generation) {
  int count = 20 + generation % 200;
  std::vector<larkspan::Reminder> items;
  for (int k = 0; k < count; ++k) {
    std::string id = std::to_string(generation) + "-" + std::to_string(k);
    items.push_back({id, "2026-03-01T09:00:00Z", std::to_string(count),
                     std::string(150, static_cast<char>('a' + generation % 26)), "https://x/"});
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto scheduler = larkspan::Scheduler::load(argv[1]);
  std::fputc('r', stdout);  // ready: the test starts its clock now
  std::fflush(stdout);
  const auto nine = std::chrono::sys_days{std::chrono::March / 1 / 2026} + std::chrono::hours(9);
  for (int generation = 1;; ++generation) {
    if (scheduler->set_reminders(list_of(generation), nine)) return 1;
    if (!scheduler->take_due(nine).empty() && !scheduler->persist(nine)) return 1;
  }
}
