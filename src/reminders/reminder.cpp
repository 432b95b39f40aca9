/*
 * Maps a reminder's fields to indexes 0 to 4 in the order of kReminderFieldNames. Readers can then
 * fill or read fields by position or by member name.
 */
#include "reminders/reminder.h"

namespace larkspan {
namespace {

// One template serves both the const and the non-const overload. Any index above 3 yields url.
template <class R>
auto& field_of(R& reminder, std::size_t index) {
  switch (index) {
    case 0:
      return reminder.id;
    case 1:
      return reminder.at;
    case 2:
      return reminder.title;
    case 3:
      return reminder.body;
    default:
      return reminder.url;
  }
}

}  // namespace

std::optional<std::size_t> reminder_field_index(std::string_view name) {
  // A linear search over the five names.
  for (std::size_t index = 0; index < kReminderFieldNames.size(); ++index) {
    if (kReminderFieldNames[index] == name) return index;
  }
  return std::nullopt;
}

std::string& reminder_field(Reminder& reminder, std::size_t index) {
  return field_of(reminder, index);
}

const std::string& reminder_field(const Reminder& reminder, std::size_t index) {
  return field_of(reminder, index);
}

}  // namespace larkspan
