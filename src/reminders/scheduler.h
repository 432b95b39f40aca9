#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

// Why a list handed over by the page was not both taken and saved.
struct ListFailure {
  enum class Kind {
    // Not taken: the file could come to pass REMINDERS_FILE_MAX_BYTES. The list in use and the
    // file stay as they were.
    refused,
    // Taken and in use, but the write failed; the next scheduler cycle writes again.
    not_saved,
  };
  Kind kind;
  // Why, without the file's path.
  std::string reason;
};

// The shell's one store of reminders: the page's last list and the keys ("id@at") of the
// occurrences already shown, mirrored in the reminders file.
//
// Locks: the write lock, then the items lock, then the fired lock, never in another order. The
// write lock serialises whole writes of the file, so the file never ends up holding an older
// state than one already written. Nothing done under the locks can fail but an allocation, and
// each operation then leaves both fields as they were, so a holder that fails leaves nothing
// broken for the next taker.
class Scheduler {
 public:
  // Reads the file at `path`. A missing, unreadable or malformed file gives an empty list and
  // an empty set, and the file is left alone until the next write.
  static std::shared_ptr<Scheduler> load(std::filesystem::path path);

  Scheduler(std::filesystem::path path, Stored stored);

  const std::filesystem::path& path() const { return path_; }

  // Replaces the whole list with the page's, then writes the file with the fired keys that
  // matter at `now`. Shown keys are kept, so a reminder sent again unchanged is not shown
  // again. The list is refused, and nothing replaced or written, unless its file stays within
  // REMINDERS_FILE_MAX_BYTES with every fired key it can come to keep while it is the list, so
  // that no later write fails for its size. A taken list is in use also when the write fails,
  // so that this run still shows its reminders. Nothing when the list was taken and saved.
  [[nodiscard]] std::optional<ListFailure> set_reminders(std::vector<Reminder> items,
                                                         std::chrono::system_clock::time_point now);

  // Writes the whole state to the file, with the fired keys that matter at `now`. An error,
  // without the file's path, when the file was not written, also when its text would pass
  // REMINDERS_FILE_MAX_BYTES. Memory is unchanged either way; until a write succeeds, one is
  // pending.
  Result<void> persist(std::chrono::system_clock::time_point now);

  // Whether the last write, of either kind, failed: the file then lags behind memory.
  bool write_pending() const { return write_pending_; }

  // The reminders due at `now` and not yet shown, in list order, recorded as shown.
  std::vector<Reminder> take_due(std::chrono::system_clock::time_point now);

 private:
  std::vector<std::string> fired_keys();
  // Replaces the file with `text`, creating its folder when missing; records whether a write
  // is still pending.
  Result<void> write_file(const std::string& text);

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
  // Set under the write lock.
  std::atomic<bool> write_pending_ = false;
};

}  // namespace larkspan
