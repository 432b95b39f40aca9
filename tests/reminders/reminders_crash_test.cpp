#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "reminders/scheduler.h"
#include "reminders/stored_reader.h"
#include "support/temp_folder.h"

extern char** environ;

namespace larkspan {
namespace {

constexpr int kKills = 1000;

// Starts the writer and returns once it has loaded and is about to write, so that the kills
// fall on its writing and not on its start, however slow that is.
pid_t start_writer(const std::filesystem::path& file) {
  std::string program = CRASH_WRITER;
  std::string argument = file.string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return -1;  // never leaked to the other writers
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  char byte = 0;
  if (pid > 0 && ::read(ready[0], &byte, 1) != 1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ::close(ready[0]);
  return pid;
}

// True when the text is one whole Stored as the writer makes them: every title names the
// length of its list, and all ids of a list share its generation.
::testing::AssertionResult is_complete(const std::string& text) {
  Result<Stored> stored = parse_stored(text);
  if (!stored) return ::testing::AssertionFailure() << stored.error().message;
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

struct Tally {
  int kills = 0;
  int kills_mid_write = 0;
  std::set<std::string> contents;
};

// Starts a writer on `folder`'s file and kills it at a random moment of its writing, `kills`
// times, checking the file after each kill.
void kill_repeatedly(const std::filesystem::path& folder, int kills, Tally& tally) {
  std::filesystem::path file = folder / "reminders.json";
  ASSERT_FALSE(Scheduler::load(file)->set_reminders({{"0-0", "", "1", "", ""}},
                                                    std::chrono::system_clock::now()));
  std::mt19937 random(std::random_device{}());
  // One write, flushed to disk, takes about 10 ms here.
  std::uniform_int_distribution<int> delay_us(0, 12000);
  for (; tally.kills < kills; ++tally.kills) {
    pid_t pid = start_writer(file);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

    std::string text = testing::read_text(file);
    ASSERT_TRUE(is_complete(text)) << "after kill " << tally.kills + 1;
    tally.contents.insert(text);
    // A temporary file left behind means the kill interrupted a write.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path() == file) continue;
      ++tally.kills_mid_write;
      std::filesystem::remove(entry.path());
    }
  }
}

// A writer killed at random moments must always leave the previous or the new file whole.
// Four writers, each on its own file, share the kills to keep the run short.
TEST(ReminderFileCrashSafety, EveryKillLeavesOneCompleteStored) {
  constexpr int kWriters = 4;
  std::vector<testing::TempFolder> folders(kWriters);
  std::vector<Tally> tallies(kWriters);
  std::vector<std::thread> threads;
  for (int i = 0; i < kWriters; ++i) {
    threads.emplace_back(kill_repeatedly, folders[i].path(), kKills / kWriters,
                         std::ref(tallies[i]));
  }
  for (auto& thread : threads) thread.join();

  int kills = 0;
  int kills_mid_write = 0;
  std::size_t contents = 0;
  for (const Tally& tally : tallies) {
    kills += tally.kills;
    kills_mid_write += tally.kills_mid_write;
    contents += tally.contents.size();
  }
  std::printf("%d kills, %d during a write, %zu distinct files\n", kills, kills_mid_write,
              contents);
  EXPECT_EQ(kills, kKills);
  // The kills must have hit writes in progress and let others complete.
  EXPECT_GT(kills_mid_write, 0);
  EXPECT_GT(contents, static_cast<std::size_t>(kWriters));
}

}  // namespace
}  // namespace larkspan
