/*
 * Parses the reminders file's JSON text into a Stored by recursive descent over a string_view,
 * with one read position that every reader method advances. The top value and each reminder may be
 * an object with named members or an array holding the same values in field order. Members with
 * other names are skipped whatever they hold, up to a nesting limit. Any fault throws ReadStop
 * from stop, which adds the line and column reached, and parse_stored turns it into an Error, so a
 * reading gives the whole Stored or nothing.
 */
#include "reminders/stored_reader.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "reminders/reader_messages.h"

namespace larkspan {
namespace {

// Skipped values may nest this deep; deeper text is refused rather than risking the stack.
constexpr int kMaxDepth = 128;

constexpr std::string_view kEndOfInput = "unexpected end of input";

// Carries the first fault out of the reader; parse_stored turns it into the message. Thrown
// rather than returned so that the recursive descent needs no check after every step; it never
// leaves this file.
struct ReadStop {
  // The full message, already ending with its line and column.
  std::string message;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Encodes one code point as UTF-8 in one to four bytes: 0xE9 is below 0x800, so it gives 0xC0|3 =
// 0xC3 and then 0x80|0x29 = 0xA9. read_escape passes no lone surrogate and nothing above 0x10FFFF,
// the most a surrogate pair can build.
void append_utf8(std::string& out, std::uint32_t code) {
  auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
  if (code < 0x80) {
    out += byte(code);
  } else if (code < 0x800) {
    out += byte(0xC0 | (code >> 6));
    out += byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += byte(0xE0 | (code >> 12));
    out += byte(0x80 | ((code >> 6) & 0x3F));
    out += byte(0x80 | (code & 0x3F));
  } else {
    out += byte(0xF0 | (code >> 18));
    out += byte(0x80 | ((code >> 12) & 0x3F));
    out += byte(0x80 | ((code >> 6) & 0x3F));
    out += byte(0x80 | (code & 0x3F));
  }
}

// Holds the text and the one read position. Each read_ method starts at its value, or at
// whitespace before it, and leaves the position just past that value.
class FileReader {
 public:
  explicit FileReader(std::string_view text) : text_(text) {}

  Stored read_stored();
  void expect_only_whitespace();

 private:
  Stored read_stored_members();
  Stored read_stored_elements();
  std::vector<Reminder> read_reminder_list();
  std::vector<std::string> read_fired_list();
  Reminder read_reminder();
  Reminder read_reminder_members();
  Reminder read_reminder_elements();
  std::string read_string_value();

  template <class OnMember>
  void read_members(OnMember on_member);
  bool open_element(char close, bool first);
  char next_token();
  void skip_whitespace();

  std::string read_string();
  void read_escape(std::string& out);
  std::uint32_t read_hex4();
  std::string_view scan_number(bool& integer);
  void expect_literal(std::string_view word);
  std::string describe_next_value();
  std::string describe_number();
  void skip_value(int depth);

  [[noreturn]] void stop(std::string_view message) const;
  [[noreturn]] void stop_at_next(std::string_view message);

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The top value is either an object with named members or an array; anything else is named by
// describe_next_value in the message.
Stored FileReader::read_stored() {
  char c = next_token();
  if (c == '{') {
    ++pos_;
    return read_stored_members();
  }
  if (c == '[') {
    ++pos_;
    return read_stored_elements();
  }
  std::string expected;
  expecting_stored(expected);
  stop(invalid_type(describe_next_value(), expected));
}

// A duplicate is refused as soon as its second name is read, before its value. A missing member is
// found only after the closing brace.
Stored FileReader::read_stored_members() {
  Stored stored;
  bool has_items = false;
  bool has_fired = false;
  read_members([&](const std::string& name) {
    if (name == "items") {
      if (has_items) stop(duplicate_field(name));
      stored.items = read_reminder_list();
      has_items = true;
    } else if (name == "fired") {
      if (has_fired) stop(duplicate_field(name));
      stored.fired = read_fired_list();
      has_fired = true;
    } else {
      skip_value(1);
    }
  });
  if (!has_items) stop(missing_field("items"));
  if (!has_fired) stop(missing_field("fired"));
  return stored;
}

// Array form: exactly [items, fired]. Fewer elements stop with the count found; a third element
// counts as trailing characters.
Stored FileReader::read_stored_elements() {
  Stored stored;
  if (!open_element(']', true)) stop(invalid_length(0, kStoredElements));
  stored.items = read_reminder_list();
  if (!open_element(']', false)) stop(invalid_length(1, kStoredElements));
  stored.fired = read_fired_list();
  if (open_element(']', false)) stop_at_next(kTrailingCharacters);
  return stored;
}

// An empty list returns before the loop, because open_element with first set reports the close at
// once.
std::vector<Reminder> FileReader::read_reminder_list() {
  if (next_token() != '[') stop(invalid_type(describe_next_value(), kExpectingSequence));
  ++pos_;
  std::vector<Reminder> list;
  if (!open_element(']', true)) return list;
  do {
    list.push_back(read_reminder());
  } while (open_element(']', false));
  return list;
}

std::vector<std::string> FileReader::read_fired_list() {
  if (next_token() != '[') stop(invalid_type(describe_next_value(), kExpectingSequence));
  ++pos_;
  std::vector<std::string> list;
  if (!open_element(']', true)) return list;
  do {
    list.push_back(read_string_value());
  } while (open_element(']', false));
  return list;
}

Reminder FileReader::read_reminder() {
  char c = next_token();
  if (c == '{') {
    ++pos_;
    return read_reminder_members();
  }
  if (c == '[') {
    ++pos_;
    return read_reminder_elements();
  }
  std::string expected;
  expecting_reminder(expected);
  stop(invalid_type(describe_next_value(), expected));
}

// present is indexed like kReminderFieldNames, so the check after the loop names the first field
// in that order that was never read. Unknown names are skipped without being stored.
Reminder FileReader::read_reminder_members() {
  Reminder reminder;
  std::array<bool, kReminderFieldCount> present{};
  read_members([&](const std::string& name) {
    std::optional<std::size_t> index = reminder_field_index(name);
    if (!index) return skip_value(1);
    if (present[*index]) stop(duplicate_field(name));
    reminder_field(reminder, *index) = read_string_value();
    present[*index] = true;
  });
  for (std::size_t index = 0; index < kReminderFieldCount; ++index) {
    if (!present[index]) stop(missing_field(kReminderFieldNames[index]));
  }
  return reminder;
}

// Array form: exactly one string per field, in field order. A short array stops with the index of
// the first missing field.
Reminder FileReader::read_reminder_elements() {
  Reminder reminder;
  for (std::size_t index = 0; index < kReminderFieldCount; ++index) {
    if (!open_element(']', index == 0)) stop(invalid_length(index, kReminderElements));
    reminder_field(reminder, index) = read_string_value();
  }
  if (open_element(']', false)) stop_at_next(kTrailingCharacters);
  return reminder;
}

std::string FileReader::read_string_value() {
  if (next_token() != '"') stop(invalid_type(describe_next_value(), kExpectingString));
  return read_string();
}

// Reads the members of an object whose "{" was read; `on_member` reads each value.
template <class OnMember>
void FileReader::read_members(OnMember on_member) {
  if (!open_element('}', true)) return;
  do {
    if (next_token() != '"') stop_at_next("expected a member name");
    std::string name = read_string();
    if (next_token() != ':') stop_at_next("expected `:`");
    ++pos_;
    on_member(name);
  } while (open_element('}', false));
}

// True when another element or member follows; false once `close` has been read.
bool FileReader::open_element(char close, bool first) {
  char c = next_token();
  if (c == close) {
    ++pos_;
    return false;
  }
  // The first element needs no comma before it. A comma followed directly by the close, as in
  // [1,], is refused after the close is read.
  if (first) return true;
  if (c != ',') stop_at_next(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`");
  ++pos_;
  if (next_token() == close) {
    ++pos_;
    stop(kTrailingComma);
  }
  return true;
}

// The next byte after whitespace, not yet read; the end of the text stops the reader.
char FileReader::next_token() {
  skip_whitespace();
  if (pos_ >= text_.size()) stop(kEndOfInput);
  return text_[pos_];
}

void FileReader::skip_whitespace() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

// Reads a string whose opening quote is next.
std::string FileReader::read_string() {
  ++pos_;
  std::string out;
  for (;;) {
    std::size_t start = pos_;
    // Copies each run of plain bytes with one append, stopping at a quote, a backslash or a raw
    // byte below 0x20. Bytes of 0x80 and up pass through unchecked here; read_stored_file checks
    // that the whole text is UTF-8 before it calls parse_stored.
    while (pos_ < text_.size()) {
      auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte == '"' || byte == '\\' || byte < 0x20) break;
      ++pos_;
    }
    out.append(text_.substr(start, pos_ - start));
    if (pos_ >= text_.size()) stop(kEndOfInput);
    char c = text_[pos_++];
    if (c == '"') return out;
    if (c != '\\') stop("control character in a string");
    read_escape(out);
  }
}

void FileReader::read_escape(std::string& out) {
  if (pos_ >= text_.size()) stop(kEndOfInput);
  char c = text_[pos_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out += c;
      return;
    case 'b':
      out += '\b';
      return;
    case 'f':
      out += '\f';
      return;
    case 'n':
      out += '\n';
      return;
    case 'r':
      out += '\r';
      return;
    case 't':
      out += '\t';
      return;
    case 'u':
      break;
    default:
      stop("invalid escape");
  }
  std::uint32_t code = read_hex4();
  if (code >= 0xDC00 && code <= 0xDFFF) stop("unpaired surrogate in a string");
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (text_.substr(pos_, 2) != "\\u") stop("unpaired surrogate in a string");
    pos_ += 2;
    std::uint32_t low = read_hex4();
    if (low < 0xDC00 || low > 0xDFFF) stop("unpaired surrogate in a string");
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(out, code);
}

// Four hex digits of either case, most significant first: "00e9" gives 0xE9.
std::uint32_t FileReader::read_hex4() {
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ >= text_.size()) stop(kEndOfInput);
    char c = text_[pos_++];
    std::uint32_t digit = 0;
    if (is_digit(c)) {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      stop("invalid escape");
    }
    code = code * 16 + digit;
  }
  return code;
}

// Reads a number by the JSON grammar; `integer` tells whether it had no fraction or exponent.
std::string_view FileReader::scan_number(bool& integer) {
  std::size_t start = pos_;
  auto digit_next = [&] { return pos_ < text_.size() && is_digit(text_[pos_]); };
  auto require_digits = [&] {
    if (!digit_next()) stop_at_next("invalid number");
    while (digit_next()) ++pos_;
  };
  // The caller has checked that pos_ is inside the text and holds '-' or a digit. A leading 0
  // takes no more digits, so in "012" only "0" is read and the 1 is left for the next read.
  if (text_[pos_] == '-') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '0') {
    ++pos_;
  } else {
    require_digits();
  }
  integer = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    integer = false;
    require_digits();
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    integer = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    require_digits();
  }
  return text_.substr(start, pos_ - start);
}

void FileReader::expect_literal(std::string_view word) {
  for (char c : word) {
    if (pos_ >= text_.size()) stop(kEndOfInput);
    if (text_[pos_] != c) stop_at_next("expected a value");
    ++pos_;
  }
}

// Reads the next value far enough to name it in an invalid-type message: scalars whole,
// arrays and objects up to their opening bracket.
std::string FileReader::describe_next_value() {
  switch (next_token()) {
    case '{':
      ++pos_;
      return std::string(kDescribeMap);
    case '[':
      ++pos_;
      return std::string(kDescribeSequence);
    case '"':
      return describe_string(read_string());
    case 't':
      expect_literal("true");
      return describe_boolean(true);
    case 'f':
      expect_literal("false");
      return describe_boolean(false);
    case 'n':
      expect_literal("null");
      return std::string(kDescribeNull);
    default:
      return describe_number();
  }
}

std::string FileReader::describe_number() {
  char c = next_token();
  if (c != '-' && !is_digit(c)) stop_at_next("expected a value");
  bool integer = false;
  std::string_view text = scan_number(integer);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Negative integers are tried as int64 and others as uint64. A value out of range, such as
  // twenty nines, falls through to double.
  if (integer && c == '-') {
    std::int64_t value = 0;
    if (std::from_chars(first, last, value).ec == std::errc{}) return describe_integer(value);
  } else if (integer) {
    std::uint64_t value = 0;
    if (std::from_chars(first, last, value).ec == std::errc{}) return describe_unsigned(value);
  }
  double value = 0;
  if (std::from_chars(first, last, value).ec == std::errc{}) return describe_float(value);
  // Beyond the range of a double: name it as written.
  return "floating point `" + std::string(text) + "`";
}

void FileReader::skip_value(int depth) {
  // Depth starts at 1 for a skipped member, so the recursion, and with it the stack, is bounded by
  // kMaxDepth levels.
  if (depth > kMaxDepth) stop("nesting too deep");
  switch (next_token()) {
    case '{':
      ++pos_;
      read_members([&](const std::string&) { skip_value(depth + 1); });
      return;
    case '[':
      ++pos_;
      if (!open_element(']', true)) return;
      do {
        skip_value(depth + 1);
      } while (open_element(']', false));
      return;
    case '"':
      read_string();
      return;
    case 't':
      return expect_literal("true");
    case 'f':
      return expect_literal("false");
    case 'n':
      return expect_literal("null");
    default: {
      // next_token has just checked that pos_ is inside the text, so this read is in range.
      char c = text_[pos_];
      if (c != '-' && !is_digit(c)) stop_at_next("expected a value");
      bool integer = false;
      scan_number(integer);
    }
  }
}

void FileReader::expect_only_whitespace() {
  skip_whitespace();
  if (pos_ < text_.size()) stop_at_next(kTrailingCharacters);
}

void FileReader::stop(std::string_view message) const {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < pos_; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::string full(message);
  full += " at line " + std::to_string(line) + " column " + std::to_string(pos_ - line_start);
  throw ReadStop{std::move(full)};
}

// Stops at the byte that cannot stand where it is, counting it as read.
void FileReader::stop_at_next(std::string_view message) {
  // At the end of the text nothing is added, so the column never passes the last byte.
  if (pos_ < text_.size()) ++pos_;
  stop(message);
}

}  // namespace

// Only ReadStop is caught, so an allocation failure leaves as its own exception. The trailing
// check runs after the value, so a valid value followed by other text is still refused.
Result<Stored> parse_stored(std::string_view text) {
  FileReader reader(text);
  try {
    Stored stored = reader.read_stored();
    reader.expect_only_whitespace();
    return stored;
  } catch (ReadStop& fault) {
    return Error{std::move(fault.message)};
  }
}

}  // namespace larkspan
