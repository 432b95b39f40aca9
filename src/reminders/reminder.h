#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// One reminder as the page defines it. The texts are kept exactly as received.
struct Reminder {
  std::string id;
  std::string at;
  std::string title;
  std::string body;
  std::string url;

  bool operator==(const Reminder&) const = default;
};

// The content of the reminders file: the page's list and the keys of occurrences shown.
struct Stored {
  std::vector<Reminder> items;
  std::vector<std::string> fired;

  bool operator==(const Stored&) const = default;
};

inline constexpr std::size_t kReminderFieldCount = 5;

// Member names of a reminder, in field order.
inline constexpr std::array<std::string_view, kReminderFieldCount> kReminderFieldNames{
    "id", "at", "title", "body", "url"};

// The field a member name denotes; names are compared exactly, so "ID" is no field.
std::optional<std::size_t> reminder_field_index(std::string_view name);

std::string& reminder_field(Reminder& reminder, std::size_t index);
const std::string& reminder_field(const Reminder& reminder, std::size_t index);

}  // namespace larkspan
