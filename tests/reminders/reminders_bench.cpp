#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reminders/scheduler.h"
#include "reminders/stored_reader.h"
#include "reminders/stored_writer.h"

namespace larkspan {
namespace {

using namespace std::chrono;

constexpr int kReminders = 100'000;
// No write can succeed below a file, not even as root, so the passes here touch no disk.
constexpr const char* kUnwritablePath = "/dev/null/reminders.json";
const system_clock::time_point kNow = sys_days{2026y / March / 1} + 12h + 345ms;

// Times spread over the six hours before `kNow`, in the forms pages send.
std::string at_text(int index) {
  int minute = index % 360;
  char text[48];
  std::snprintf(text, sizeof text, "2026-03-01T%02d:%02d:%02d.%03dZ", 6 + minute / 60, minute % 60,
                index % 60, index % 1000);
  return text;
}

std::vector<Reminder> many_reminders(int count = kReminders) {
  std::vector<Reminder> items;
  items.reserve(count);
  for (int i = 0; i < count; ++i) {
    items.push_back({"task-" + std::to_string(i), at_text(i), "Call the supplier",
                     "About the order for next week",
                     "https://app.example/t/" + std::to_string(i)});
  }
  return items;
}

// Every cycle while the reminders are still ahead: a parse and a due test each.
void BM_TakeDueNoneDue(benchmark::State& state) {
  Scheduler scheduler(kUnwritablePath, Stored{many_reminders(), {}});
  for (auto _ : state) {
    if (!scheduler.take_due(kNow - 12h).empty()) state.SkipWithError("some due");
  }
  state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_TakeDueNoneDue)->Unit(benchmark::kMillisecond);

// The cost of every cycle once the reminders have been shown: parse, due test, key look-up.
void BM_TakeDueAllShown(benchmark::State& state) {
  Scheduler scheduler(kUnwritablePath, Stored{many_reminders(), {}});
  if (scheduler.take_due(kNow).size() != kReminders) state.SkipWithError("not all due");
  for (auto _ : state) benchmark::DoNotOptimize(scheduler.take_due(kNow));
  state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_TakeDueAllShown)->Unit(benchmark::kMillisecond);

// The first cycle after the page sent the same list again: every reminder is parsed and its
// key looked up once more.
void BM_TakeDueAfterListResent(benchmark::State& state) {
  std::vector<Reminder> items = many_reminders();
  Scheduler scheduler(kUnwritablePath, Stored{items, {}});
  if (scheduler.take_due(kNow).size() != kReminders) state.SkipWithError("not all due");
  for (auto _ : state) {
    state.PauseTiming();
    // The path cannot be written: only the replaced list matters here.
    auto failure = scheduler.set_reminders(items, kNow);
    if (failure && failure->kind == ListFailure::Kind::refused) state.SkipWithError("refused");
    state.ResumeTiming();
    benchmark::DoNotOptimize(scheduler.take_due(kNow));
  }
  state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_TakeDueAfterListResent)->Unit(benchmark::kMillisecond);

// The first cycle that finds every reminder due: each is copied and its key recorded.
void BM_TakeDueAllNew(benchmark::State& state) {
  std::vector<Reminder> items = many_reminders();
  for (auto _ : state) {
    state.PauseTiming();
    auto scheduler = std::make_unique<Scheduler>(kUnwritablePath, Stored{items, {}});
    state.ResumeTiming();
    benchmark::DoNotOptimize(scheduler->take_due(kNow));
    state.PauseTiming();
    scheduler.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kReminders);
}
BENCHMARK(BM_TakeDueAllNew)->Unit(benchmark::kMillisecond);

// How long the page's call blocks the UI thread: the whole list written durably to a real file.
void BM_SetRemindersThousand(benchmark::State& state) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "larkspan-bench-XXXXXX";
  std::string name = folder.string();
  if (::mkdtemp(name.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  folder = name;
  const std::vector<Reminder> items = many_reminders(1000);
  Scheduler scheduler(folder / "reminders.json", Stored{items, {}});
  scheduler.take_due(kNow);
  for (auto _ : state) {
    if (scheduler.set_reminders(items, kNow)) state.SkipWithError("the list was not saved");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetRemindersThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reminders file of at least 1 MB with 1000 fired keys.
std::string megabyte_file() {
  Stored stored;
  std::string text;
  for (int i = 0; text.size() < (1 << 20); ++i) {
    stored.items.push_back({"task-" + std::to_string(i), at_text(i),
                            "R\u00fcckruf \"Lieferant\" #" + std::to_string(i),
                            "Line one\nline two\twith a tab and a path C:\\tmp\\x",
                            "https://app.example/t/" + std::to_string(i)});
    if (i < 1000) stored.fired.push_back(stored.items.back().id + "@" + stored.items.back().at);
    if (i % 256 == 0) {
      text = stored_text(stored.items, stored.fired);
    }
  }
  return text;
}

void BM_ParseStored(benchmark::State& state) {
  std::string text = megabyte_file();
  for (auto _ : state) {
    Result<Stored> stored = parse_stored(text);
    if (!stored) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(stored);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseStored)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseSameText(benchmark::State& state) {
  std::string text = megabyte_file();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParseSameText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspan
