#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/result.h"
#include "reminders/due_standing.h"
#include "reminders/fired_keys.h"
#include "reminders/kept_keys.h"
#include "reminders/reminder.h"

namespace larkspan {

// The most bytes of the reminders file: its reader reads no more, and no longer text is
// written, since the next start would then lose the list and the fired keys together.
inline constexpr std::size_t REMINDERS_FILE_MAX_BYTES = std::size_t{64} << 20;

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

  // Writes the whole state to the file, with the fired keys that matter at `now`. An error when
  // the file was not written, also when its text would pass REMINDERS_FILE_MAX_BYTES; memory is
  // unchanged either way, and the next write carries everything again.
  Result<void> persist(std::chrono::system_clock::time_point now);

  // The reminders due at `now` and not yet shown, in list order, recorded as shown.
  std::vector<Reminder> take_due(std::chrono::system_clock::time_point now);

 private:
  friend Result<Result<void>> set_reminders(Scheduler& state, std::vector<Reminder> items,
                                            std::chrono::system_clock::time_point now);

  // The file's text for `items` with the fired keys it keeps at `now`; an error when the text
  // would pass REMINDERS_FILE_MAX_BYTES.
  Result<std::string> file_text(const std::vector<Reminder>& items,
                                std::chrono::system_clock::time_point now);
  // Replaces the file with `text`, creating its folder when missing.
  Result<void> write_file(const std::string& text) const;

  // The due reminders of a short stretch of the list with their keys formed and hashed, so
  // that the index reads of the whole stretch are under way before the first look-up.
  static constexpr std::size_t kStretchLength = 16;
  struct DueStretch {
    std::size_t count = 0;
    std::array<std::size_t, kStretchLength> indexes{};
    std::array<std::string, kStretchLength> keys{};
    std::array<std::uint64_t, kStretchLength> hashes{};
  };

  // The due reminders from `start` on that are not known to be shown, at most one stretch.
  void collect_due(std::size_t start, UtcInstant now, DueStretch& stretch) const;
  // Records the stretch's keys; appends the reminders whose keys were new.
  void record_due(const DueStretch& stretch, std::vector<Reminder>& due);

  const std::filesystem::path path_;
  std::mutex items_mutex_;
  std::vector<Reminder> items_;
  // Per reminder of `items_`, under the items lock: its key is known to be in `fired_`. Keys
  // are never removed during a run, so a reminder once found shown is passed over without a
  // parse or a look-up until the list is replaced.
  std::vector<bool> known_shown_;
  std::mutex fired_mutex_;
  FiredKeys fired_;
  std::mutex write_mutex_;
};

// Replaces the whole list with the page's, then writes the file with the fired keys that
// matter at `now`. Shown keys are kept, so a reminder sent again unchanged is not shown again.
// An error, and nothing replaced or written, when the file's text would pass
// REMINDERS_FILE_MAX_BYTES. Otherwise the list is in use, also when the write fails, so that
// this run still shows its reminders; the value is the write's outcome.
Result<Result<void>> set_reminders(Scheduler& state, std::vector<Reminder> items,
                                   std::chrono::system_clock::time_point now);

}  // namespace larkspan
