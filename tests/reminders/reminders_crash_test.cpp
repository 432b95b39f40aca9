#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "reminders/scheduler.h"
#include "reminders/stored_reader.h"
#include "reminders/temp_folder.h"

extern char** environ;

namespace larkspan {
namespace {

constexpr int kKills = 1000;

pid_t start_writer(const std::filesystem::path& file) {
  std::string program = CRASH_WRITER;
  std::string argument = file.string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

// True when the text is one whole Stored as the writer makes them: every title names the
// length of its list, and all ids of a list share its generation.
::testing::AssertionResult is_complete(const std::string& text) {
  Result<Stored> stored = parse_stored(text);
  if (!stored) return ::testing::AssertionFailure() << stored.error();
  const auto& items = stored.value().items;
  if (items.empty()) return ::testing::AssertionFailure() << "no reminders";
  std::string generation = items[0].id.substr(0, items[0].id.find('-') + 1);
  for (const auto& reminder : items) {
    if (reminder.title != std::to_string(items.size()) || !reminder.id.starts_with(generation)) {
      return ::testing::AssertionFailure() << "reminders of two lists";
    }
  }
  return ::testing::AssertionSuccess();
}

// A writer killed at random moments must always leave the previous or the new file whole.
TEST(ReminderFileCrashSafety, EveryKillLeavesOneCompleteStored) {
  testing::TempFolder folder;
  std::filesystem::path file = folder.path() / "reminders.json";
  set_reminders(*Scheduler::load(file), {{"0-0", "", "1", "", ""}});

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 30000);
  std::set<std::string> contents;
  int kills = 0;
  int kills_mid_write = 0;
  for (; kills < kKills; ++kills) {
    pid_t pid = start_writer(file);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

    std::string text = testing::read_text(file);
    ASSERT_TRUE(is_complete(text)) << "after kill " << kills + 1;
    contents.insert(text);
    // A temporary file left behind means the kill interrupted a write.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path() == file) continue;
      ++kills_mid_write;
      std::filesystem::remove(entry.path());
    }
  }
  std::printf("%d kills, %d during a write, %zu distinct files\n", kills, kills_mid_write,
              contents.size());
  EXPECT_GT(kills_mid_write, 0);
  EXPECT_GT(contents.size(), 1u);
}

}  // namespace
}  // namespace larkspan
