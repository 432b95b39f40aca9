#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace larkspan {

// The texts both readers give when a record is not what they expected. The file reader adds
// its position to each.

std::string missing_field(std::string_view name);
std::string duplicate_field(std::string_view name);
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);

inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kTrailingComma = "trailing comma";

inline constexpr std::string_view kExpectingString = "a string";
inline constexpr std::string_view kExpectingSequence = "a sequence";
inline constexpr std::string_view kReminderElements = "struct Reminder with 5 elements";
inline constexpr std::string_view kStoredElements = "struct Stored with 2 elements";
inline constexpr std::string_view kFewerElements = "fewer elements in array";

void expecting_reminder(std::string& message);
void expecting_stored(std::string& message);

// Descriptions of a value found where another was expected.
std::string describe_integer(std::int64_t value);
std::string describe_unsigned(std::uint64_t value);
std::string describe_float(double value);
std::string describe_string(std::string_view text);
std::string describe_boolean(bool value);
inline constexpr std::string_view kDescribeNull = "null";
inline constexpr std::string_view kDescribeSequence = "sequence";
inline constexpr std::string_view kDescribeMap = "map";

}  // namespace larkspan
