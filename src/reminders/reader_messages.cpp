/*
 * Builds the message texts that both readers report: the frames for missing fields, invalid types
 * and invalid lengths, and the descriptions of the value found. Most descriptions wrap the value
 * in backquotes.
 */
#include "reminders/reader_messages.h"

#include <charconv>

#include "reminders/json_string.h"

namespace larkspan {
namespace {

// The text is inserted as given, with no escaping.
std::string in_backquotes(std::string_view prefix, std::string_view text) {
  std::string out(prefix);
  out += '`';
  out += text;
  out += '`';
  return out;
}

}  // namespace

std::string missing_field(std::string_view name) {
  return in_backquotes("missing field ", name);
}

std::string duplicate_field(std::string_view name) {
  return in_backquotes("duplicate field ", name);
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  std::string out = "invalid type: ";
  out += found;
  out += ", expected ";
  out += expected;
  return out;
}

// invalid_length(3, kReminderElements) gives: invalid length 3, expected struct Reminder with 5
// elements.
std::string invalid_length(std::size_t length, std::string_view expected) {
  std::string out = "invalid length ";
  out += std::to_string(length);
  out += ", expected ";
  out += expected;
  return out;
}

void expecting_reminder(std::string& message) {
  message += "struct Reminder";
}

void expecting_stored(std::string& message) {
  message += "struct Stored";
}

std::string describe_integer(std::int64_t value) {
  return in_backquotes("integer ", std::to_string(value));
}

// Uses the same wording as signed integers, so 7 reads alike whichever way it was stored.
std::string describe_unsigned(std::uint64_t value) {
  return in_backquotes("integer ", std::to_string(value));
}

std::string describe_float(double value) {
  // The shortest text that reads back as the same double.
  char buffer[64];  // room for any double
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  // 1.5 gives floating point `1.5`.
  return in_backquotes("floating point ", std::string_view(buffer, end - buffer));
}

std::string describe_string(std::string_view text) {
  std::string out = "string ";
  // Strings are quoted and escaped rather than backquoted, so a control code in the text shows as
  // its escape.
  append_json_string(out, text);
  return out;
}

std::string describe_boolean(bool value) {
  return in_backquotes("boolean ", value ? "true" : "false");
}

}  // namespace larkspan
