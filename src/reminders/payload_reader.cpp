/*
 * Turns the page's parsed items array into Reminder values. Each element is taken either as an
 * object with named members or as an array of five strings in field order. The first failing
 * element stops the read and returns its single message, built from reader_messages.
 */
#include "reminders/payload_reader.h"

#include <array>
#include <cstddef>
#include <utility>

#include "reminders/reader_messages.h"

namespace larkspan {
namespace {

// expecting_reminder appends to a string, so the expected text is built here before the message.
Error not_a_reminder(const nlohmann::json& value) {
  std::string expected;
  expecting_reminder(expected);
  return Error{invalid_type(describe_value(value), expected)};
}

}  // namespace

std::string describe_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return std::string(kDescribeNull);
    case Type::boolean:
      return describe_boolean(value.get<bool>());
    case Type::number_integer:
      return describe_integer(value.get<std::int64_t>());
    case Type::number_unsigned:
      return describe_unsigned(value.get<std::uint64_t>());
    case Type::number_float:
      return describe_float(value.get<double>());
    case Type::string:
      return describe_string(value.get_ref<const std::string&>());
    // Binary values are named like arrays.
    case Type::array:
    case Type::binary:
      return std::string(kDescribeSequence);
    case Type::object:
      return std::string(kDescribeMap);
  }
  // Reached only for a value_t outside the listed cases.
  return std::string(kDescribeNull);
}

Result<std::vector<Reminder>> reminders_from_value(const nlohmann::json& items_array) {
  if (!items_array.is_array()) {
    return Error{invalid_type(describe_value(items_array), kExpectingSequence)};
  }
  std::vector<Reminder> reminders;
  reminders.reserve(items_array.size());
  for (const auto& element : items_array) {
    // Any element other than an object or an array fails. A number 7 gives: invalid type: integer
    // `7`, expected struct Reminder.
    Result<Reminder> reminder = element.is_object()  ? reminder_from_object(element)
                                : element.is_array() ? reminder_from_array(element)
                                                     : Result<Reminder>(not_a_reminder(element));
    if (!reminder) return reminder.error();
    reminders.push_back(std::move(reminder).value());
  }
  return reminders;
}

Result<Reminder> reminder_from_object(const nlohmann::json& object) {
  Reminder reminder;
  std::array<bool, kReminderFieldCount> present{};
  // Unknown member names are ignored. A known member with a non-string value fails at once, before
  // presence is checked.
  for (const auto& [name, value] : object.items()) {
    std::optional<std::size_t> index = reminder_field_index(name);
    if (!index) continue;
    if (!value.is_string()) return Error{invalid_type(describe_value(value), kExpectingString)};
    reminder_field(reminder, *index) = value.get<std::string>();
    present[*index] = true;
  }
  // Missing fields are reported in field order, so an object lacking both at and url reports `at`.
  for (std::size_t index = 0; index < kReminderFieldCount; ++index) {
    if (!present[index]) return Error{missing_field(kReminderFieldNames[index])};
  }
  return reminder;
}

Result<Reminder> reminder_from_array(const nlohmann::json& array) {
  Reminder reminder;
  // Elements are checked in order. Three strings fail at index 3 with: invalid length 3, expected
  // struct Reminder with 5 elements. A non-string among them fails first.
  for (std::size_t index = 0; index < kReminderFieldCount; ++index) {
    if (index >= array.size()) return Error{invalid_length(index, kReminderElements)};
    const nlohmann::json& element = array[index];
    if (!element.is_string()) {
      return Error{invalid_type(describe_value(element), kExpectingString)};
    }
    reminder_field(reminder, index) = element.get<std::string>();
  }
  // Extra elements fail only after all five fields have been read. Seven strings give: invalid
  // length 7, expected fewer elements in array.
  if (array.size() > kReminderFieldCount) {
    return Error{invalid_length(array.size(), kFewerElements)};
  }
  return reminder;
}

}  // namespace larkspan
