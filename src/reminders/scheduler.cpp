#include "reminders/scheduler.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "base/date_time.h"
#include "base/utf8.h"
#include "platform/durable_file.h"
#include "platform/regular_file.h"
#include "reminders/keys_to_come.h"
#include "reminders/stored_reader.h"
#include "reminders/stored_writer.h"

namespace larkspan {
namespace {

// A missing, unreadable or malformed file counts as an empty one: the page hands the list over
// again, and the file is rewritten whole at the next change.
Stored read_stored_file(const std::filesystem::path& path) {
  Result<std::string> text = read_regular_file(path, REMINDERS_FILE_MAX_BYTES);
  if (!text || !is_valid_utf8(text.value())) return {};
  Result<Stored> stored = parse_stored(text.value());
  return stored ? std::move(stored).value() : Stored{};
}

std::string over_limit_text(std::size_t size) {
  return "the reminders file would take " + std::to_string(size) + " bytes, over its limit of " +
         std::to_string(REMINDERS_FILE_MAX_BYTES) + " bytes";
}

// "id@at" into `key`, reusing its storage.
const std::string& form_fired_key(const Reminder& reminder, std::string& key) {
  return key.assign(reminder.id).append("@").append(reminder.at);
}

}  // namespace

std::shared_ptr<Scheduler> Scheduler::load(std::filesystem::path path) {
  Stored stored = read_stored_file(path);
  return std::make_shared<Scheduler>(std::move(path), std::move(stored));
}

Scheduler::Scheduler(std::filesystem::path path, Stored stored)
    : path_(std::move(path)),
      items_(std::move(stored.items)),
      known_shown_(items_.size(), false),
      fired_(stored.fired) {}

Result<void> Scheduler::persist(std::chrono::system_clock::time_point now) {
  std::lock_guard write(write_mutex_);
  std::vector<Reminder> items;
  {
    std::lock_guard lock(items_mutex_);
    items = items_;
  }
  std::string text = stored_text(items, keys_to_keep(fired_keys(), now));
  if (text.size() > REMINDERS_FILE_MAX_BYTES) {
    write_pending_ = true;
    return Error{over_limit_text(text.size())};
  }
  return write_file(text);
}

std::optional<ListFailure> Scheduler::set_reminders(std::vector<Reminder> items,
                                                    std::chrono::system_clock::time_point now) {
  // The write lock, held from here to the end of the write, keeps a later state from being
  // overwritten by this one. The items lock, held from copying the keys to replacing the list,
  // keeps the old list from recording keys that the size check did not see.
  std::lock_guard write(write_mutex_);
  std::string text;
  {
    std::lock_guard lock(items_mutex_);
    std::vector<std::string> keys = fired_keys();
    const std::vector<std::string> kept = keys_to_keep(keys, now);
    text = stored_text(items, kept);
    // The most the fired keys can take while this is the list: those kept if every key it can
    // still record were recorded now. Later the set only gains keys of this list, which can
    // still fall due and are counted, and keys only stop being able to, after which a key
    // that is not among the greatest is never kept again.
    std::vector<std::string> to_come = keys_to_come(items, keys, now);
    keys.insert(keys.end(), std::make_move_iterator(to_come.begin()),
                std::make_move_iterator(to_come.end()));
    const std::size_t most =
        text.size() - fired_field_size(kept) + fired_field_size(keys_to_keep(std::move(keys), now));
    if (most > REMINDERS_FILE_MAX_BYTES) {
      return ListFailure{ListFailure::Kind::refused, over_limit_text(most)};
    }
    known_shown_.assign(items.size(), false);
    items_ = std::move(items);
  }
  Result<void> written = write_file(text);
  if (!written) return ListFailure{ListFailure::Kind::not_saved, written.error().message};
  return std::nullopt;
}

std::vector<std::string> Scheduler::fired_keys() {
  std::lock_guard lock(fired_mutex_);
  return fired_.keys();
}

Result<void> Scheduler::write_file(const std::string& text) {
  // The write is tried even when the folder could not be made (it may be there after all); when
  // it fails, the folder's reason comes first, since the write only found the folder missing.
  std::error_code folder_error;
  if (path_.has_parent_path()) {
    std::filesystem::create_directories(path_.parent_path(), folder_error);
  }
  Result<void> written = write_file_durably(path_, text);
  write_pending_ = !written;
  if (!written && folder_error) return Error{folder_error.message()};
  return written;
}

std::vector<Reminder> Scheduler::take_due(std::chrono::system_clock::time_point now) {
  const UtcInstant instant = utc_instant(now);
  std::lock_guard items_lock(items_mutex_);
  std::lock_guard fired_lock(fired_mutex_);
  std::vector<Reminder> due;
  const std::size_t fired_before = fired_.size();
  DueStretch stretch;
  try {
    for (std::size_t start = 0; start < items_.size(); start += kStretchLength) {
      collect_due(start, instant, stretch);
      record_due(stretch, due);
    }
  } catch (...) {
    // Out of memory part way: take back this pass's keys, so that no reminder counts as shown
    // without having been returned and both fields stay as they were. The known-shown marks
    // are only a short cut: dropping them all needs no record of which this pass set.
    fired_.keep_first(fired_before);
    std::fill(known_shown_.begin(), known_shown_.end(), false);
    throw;
  }
  return due;
}

void Scheduler::collect_due(std::size_t start, UtcInstant now, DueStretch& stretch) const {
  stretch.count = 0;
  const std::size_t end = std::min(items_.size(), start + kStretchLength);
  for (std::size_t index = start; index < end; ++index) {
    if (known_shown_[index]) continue;
    const Reminder& reminder = items_[index];
    std::optional<DateTime> at = read_date_time(reminder.at, DateTimeSyntax::relaxed);
    if (!at || due_standing(*at, now) != DueStanding::due) continue;
    const std::string& key = form_fired_key(reminder, stretch.keys[stretch.count]);
    stretch.hashes[stretch.count] = FiredKeys::hash(key);
    fired_.prefetch(stretch.hashes[stretch.count]);
    stretch.indexes[stretch.count++] = index;
  }
}

void Scheduler::record_due(const DueStretch& stretch, std::vector<Reminder>& due) {
  for (std::size_t i = 0; i < stretch.count; ++i) {
    const std::size_t index = stretch.indexes[i];
    if (fired_.insert(stretch.keys[i], stretch.hashes[i])) due.push_back(items_[index]);
    known_shown_[index] = true;
  }
}

}  // namespace larkspan
