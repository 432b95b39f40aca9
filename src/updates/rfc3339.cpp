/*
 * Checks that a text is an RFC 3339 date-time by reading it left to right with Reader, which
 * consumes fixed-width numbers and single characters from the front. Each field is range-checked
 * as soon as it is read, and the day is checked against the length of its month in that year. The
 * whole text must be used up.
 */
#include "updates/rfc3339.h"

#include <optional>

namespace larkspan {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Exactly `digits` digits are required; on short or non-digit input nothing is consumed.
  // Example: number(2) on "07:" gives 7 and leaves ":".
  std::optional<int> number(std::size_t digits) {
    if (text_.size() < digits) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      const char c = text_[i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    text_.remove_prefix(digits);
    return value;
  }

  bool literal(std::string_view choices) {
    if (text_.empty() || choices.find(text_.front()) == std::string_view::npos) return false;
    text_.remove_prefix(1);
    return true;
  }

  // No dot means no fraction, which succeeds. A dot must be followed by at least one digit, and
  // any number of digits is taken.
  bool fraction() {
    if (!literal(".")) return true;
    std::size_t digits = 0;
    while (digits < text_.size() && text_[digits] >= '0' && text_[digits] <= '9') ++digits;
    text_.remove_prefix(digits);
    return digits > 0;
  }

  char peek() const { return text_.empty() ? '\0' : text_.front(); }
  bool done() const { return text_.empty(); }

 private:
  std::string_view text_;
};

bool is_leap(int year) {
  // A year divisible by 4 is a leap year unless it is divisible by 100, in which case it must also
  // be divisible by 400.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12 for the index; the caller range-checks it first.
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

bool in_range(std::optional<int> value, int low, int high) {
  return value && *value >= low && *value <= high;
}

// Accepts Z or z, or a sign followed by hours, a colon and minutes: "+05:30" passes, while "+0530"
// fails for lack of the colon.
bool read_offset(Reader& reader) {
  if (reader.literal("Zz")) return true;
  if (!reader.literal("+-")) return false;
  const auto hours = reader.number(2);
  if (!in_range(hours, 0, 23) || !reader.literal(":")) return false;
  return in_range(reader.number(2), 0, 59);
}

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
  Reader reader(text);
  const auto year = reader.number(4);
  if (!year || !reader.literal("-")) return false;
  const auto month = reader.number(2);
  if (!in_range(month, 1, 12) || !reader.literal("-")) return false;
  // The day is read after the month has passed its range check, so days_in_month gets a month from
  // 1 to 12. February 29 passes only in a leap year.
  if (!in_range(reader.number(2), 1, days_in_month(*year, *month))) return false;
  if (!reader.literal("Tt")) return false;
  if (!in_range(reader.number(2), 0, 23) || !reader.literal(":")) return false;
  if (!in_range(reader.number(2), 0, 59) || !reader.literal(":")) return false;
  if (!in_range(reader.number(2), 0, 60)) return false;  // 60: a leap second
  if (!reader.fraction()) return false;
  return read_offset(reader) && reader.done();
}

}  // namespace larkspan
