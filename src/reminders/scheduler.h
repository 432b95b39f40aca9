#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "reminders/reminder.h"

namespace larkspan {

// The greatest age, in whole seconds, at which a reminder is still due.
inline constexpr std::int64_t MAX_LATENESS_SECS = 21600;
// The most fired keys the reminders file keeps: the greatest ones by bytes.
inline constexpr std::size_t FIRED_KEEP_MAX = 1000;

// The shell's one store of reminders: the page's last list and the keys ("id@at") of the
// occurrences already shown, mirrored in the reminders file.
//
// Locks: the items lock before the fired lock, never the reverse. The write lock serialises
// whole writes of the file and is only ever taken first, before either of the others, so the
// file never ends up holding an older state than one already written. Nothing done under the
// locks can fail but an allocation, and each operation then leaves both fields as they were, so
// a holder that fails leaves nothing broken for the next taker.
class Scheduler {
 public:
  // Reads the file at `path`. A missing, unreadable or malformed file gives an empty list and
  // an empty set, and the file is left alone until the next write.
  static std::shared_ptr<Scheduler> load(std::filesystem::path path);

  Scheduler(std::filesystem::path path, Stored stored);

  const std::filesystem::path& path() const { return path_; }

  // Writes the whole state to the file. Failures are ignored: the next write carries
  // everything again.
  void persist();

  // The reminders due at `now` and not yet shown, in list order, recorded as shown.
  std::vector<Reminder> take_due(std::chrono::system_clock::time_point now);

 private:
  friend void set_reminders(Scheduler& state, std::vector<Reminder> items);

  const std::filesystem::path path_;
  std::mutex items_mutex_;
  std::vector<Reminder> items_;
  // Per reminder of `items_`, under the items lock: its key is known to be in `fired_`. Keys
  // are never removed during a run, so a reminder once found shown is passed over without a
  // parse or a look-up until the list is replaced.
  std::vector<bool> known_shown_;
  std::mutex fired_mutex_;
  std::unordered_set<std::string> fired_;
  std::mutex write_mutex_;
};

// Replaces the whole list with the page's, then writes the file. Shown keys are kept, so a
// reminder sent again unchanged is not shown again.
void set_reminders(Scheduler& state, std::vector<Reminder> items);

}  // namespace larkspan
