#include "reminders/scheduler.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "base/date_time.h"
#include "base/utf8.h"
#include "platform/durable_file.h"
#include "platform/regular_file.h"
#include "reminders/stored_reader.h"
#include "reminders/stored_writer.h"

namespace larkspan {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Far above any list a page hands over, and low enough that a wrong file cannot exhaust memory.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// A missing, unreadable or malformed file counts as an empty one: the page hands the list over
// again, and the file is rewritten whole at the next change.
Stored read_stored_file(const std::filesystem::path& path) {
  Result<std::string> text = read_regular_file(path, kMaxFileBytes);
  if (!text || !is_valid_utf8(text.value())) return {};
  Result<Stored> stored = parse_stored(text.value());
  return stored ? std::move(stored).value() : Stored{};
}

// Due when the age, truncated toward zero to whole seconds, lies in [0, MAX_LATENESS_SECS].
bool is_due(const DateTime& at, std::int64_t now_seconds, std::uint32_t now_nanos) {
  std::int64_t whole = now_seconds - placed_seconds(at, now_seconds);
  if (whole < -1 || whole > MAX_LATENESS_SECS + 1) return false;
  std::int64_t age_nanos =
      whole * kNanosPerSecond + (static_cast<std::int64_t>(now_nanos) - at.nanos);
  std::int64_t age = age_nanos / kNanosPerSecond;
  return age >= 0 && age <= MAX_LATENESS_SECS;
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

void Scheduler::persist() {
  std::lock_guard write(write_mutex_);
  std::vector<Reminder> items;
  {
    std::lock_guard lock(items_mutex_);
    items = items_;
  }
  std::vector<std::string> keys;
  {
    std::lock_guard lock(fired_mutex_);
    keys = fired_.keys();
  }
  std::sort(keys.begin(), keys.end());
  if (keys.size() > FIRED_KEEP_MAX) {
    keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(FIRED_KEEP_MAX));
  }
  const std::string text = stored_text(items, keys);
  // A failed write changes nothing in memory, and the next write carries the whole state again.
  std::error_code ignored;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ignored);
  ignore_failure(write_file_durably(path_, text));
}

std::vector<Reminder> Scheduler::take_due(std::chrono::system_clock::time_point now) {
  auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  auto now_seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  auto now_nanos = static_cast<std::uint32_t>((since_epoch - now_seconds).count());

  std::lock_guard items_lock(items_mutex_);
  std::lock_guard fired_lock(fired_mutex_);
  std::vector<Reminder> due;
  const std::size_t fired_before = fired_.size();
  DueStretch stretch;
  try {
    for (std::size_t start = 0; start < items_.size(); start += kStretchLength) {
      collect_due(start, now_seconds.count(), now_nanos, stretch);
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

void Scheduler::collect_due(std::size_t start, std::int64_t now_seconds, std::uint32_t now_nanos,
                            DueStretch& stretch) const {
  stretch.count = 0;
  const std::size_t end = std::min(items_.size(), start + kStretchLength);
  for (std::size_t index = start; index < end; ++index) {
    if (known_shown_[index]) continue;
    const Reminder& reminder = items_[index];
    std::optional<DateTime> at = read_date_time(reminder.at, DateTimeSyntax::relaxed);
    if (!at || !is_due(*at, now_seconds, now_nanos)) continue;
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

void set_reminders(Scheduler& state, std::vector<Reminder> items) {
  {
    std::lock_guard lock(state.items_mutex_);
    state.known_shown_.assign(items.size(), false);
    state.items_ = std::move(items);
  }
  state.persist();
}

}  // namespace larkspan
