/*
 * Tests read_date_time and placed_seconds. Expected instants are built as UTC seconds from
 * std::chrono calendar types, with each text's offset already applied, and refused texts must give
 * an empty optional. The relaxed syntax takes a blank separator and a minus-sign offset that the
 * rfc3339 syntax refuses. Second 60 is read as second 59 with leap_second set, and placed_seconds
 * then decides where it falls relative to a current time.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace larkspan {
namespace {

using namespace std::chrono;

// Seconds since the Unix epoch for a UTC time point, the unit that DateTime::seconds is compared
// in.
std::int64_t utc(sys_seconds time) {
  return time.time_since_epoch().count();
}

// A UTC midnight that most rows add hours and minutes to.
const sys_days kMarch1 = sys_days{2026y / March / 1};

// seconds is the UTC instant after the offset, nanos the fraction, and leap_second whether the
// text said second 60.
struct AcceptedCase {
  const char* name;
  std::string text;
  std::int64_t seconds;
  std::uint32_t nanos;
  bool leap_second;
};

class Rfc3339Accepts : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(Rfc3339Accepts, GivesTheUtcInstant) {
  std::optional<DateTime> time = read_date_time(GetParam().text, DateTimeSyntax::relaxed);
  ASSERT_TRUE(time);
  EXPECT_EQ(time->seconds, GetParam().seconds);
  EXPECT_EQ(time->nanos, GetParam().nanos);
  EXPECT_EQ(time->leap_second, GetParam().leap_second);
}

// Offsets are subtracted to reach UTC: 09:00+02:00 is 07:00Z and 09:00-01:30 is 10:30Z. Fraction
// digits past the ninth are dropped, not rounded, so .1234567899 gives 123456789. Second 60 is
// stored as second 59 with leap_second true in any minute, not only the last minute of a day.
INSTANTIATE_TEST_SUITE_P(
    Texts, Rfc3339Accepts,
    ::testing::Values(AcceptedCase{"Utc", "2026-03-01T09:00:00Z", utc(kMarch1 + 9h), 0, false},
                      AcceptedCase{"LowerCaseTAndZ", "2026-03-01t09:00:00z", utc(kMarch1 + 9h), 0,
                                   false},
                      AcceptedCase{"BlankSeparatorAndOffset", "2026-03-01 09:00:00+02:00",
                                   utc(kMarch1 + 7h), 0, false},
                      AcceptedCase{"NegativeOffsetAndFractionCutAfterNine",
                                   "2026-03-01T09:00:00.1234567899-01:30",
                                   utc(kMarch1 + 10h + 30min), 123456789, false},
                      AcceptedCase{"MinusSignOffset", "2026-03-01T09:00:00.5\u221202:00",
                                   utc(kMarch1 + 11h), 500000000, false},
                      AcceptedCase{"LeapDay", "2024-02-29T00:00:00Z",
                                   utc(sys_days{2024y / February / 29}), 0, false},
                      AcceptedCase{"SecondSixtyInAnyMinute", "2026-03-01T09:17:60Z",
                                   utc(kMarch1 + 9h + 17min + 59s), 0, true},
                      AcceptedCase{"YearZero", "0000-01-01T00:00:00Z",
                                   utc(sys_days{year{0} / January / 1}), 0, false}),
    [](const auto& row) { return row.param.name; });

struct RefusedCase {
  const char* name;
  std::string text;
};

class Rfc3339Refuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Rfc3339Refuses, TheText) {
  EXPECT_FALSE(read_date_time(GetParam().text, DateTimeSyntax::relaxed));
}

// Under the relaxed syntax a text still needs seconds and an offset, a four-digit year, a real
// calendar day, an offset written as hh:mm with hours below 24, and no blank before or after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Rfc3339Refuses,
    ::testing::Values(RefusedCase{"NoOffset", "2026-03-01T09:00:00"},
                      RefusedCase{"NoSeconds", "2026-03-01T09:00Z"},
                      RefusedCase{"Hour24", "2026-03-01T24:00:00Z"},
                      RefusedCase{"Minute60", "2026-03-01T09:60:00Z"},
                      RefusedCase{"Second61", "2026-03-01T09:00:61Z"},
                      RefusedCase{"February30", "2026-02-30T09:00:00Z"},
                      RefusedCase{"February29OutsideLeapYear", "2026-02-29T09:00:00Z"},
                      RefusedCase{"MonthZero", "2026-00-01T09:00:00Z"},
                      RefusedCase{"DayZero", "2026-03-00T09:00:00Z"},
                      RefusedCase{"TwoDigitYear", "26-03-01T09:00:00Z"},
                      RefusedCase{"OffsetWithoutColon", "2026-03-01T09:00:00+0200"},
                      RefusedCase{"OffsetHoursOnly", "2026-03-01T09:00:00+02"},
                      RefusedCase{"OffsetWithSeconds", "2026-03-01T09:00:00+02:00:00"},
                      RefusedCase{"OffsetHour24", "2026-03-01T09:00:00+24:00"},
                      RefusedCase{"DotWithoutDigit", "2026-03-01T09:00:00.Z"},
                      RefusedCase{"LeadingBlank", " 2026-03-01T09:00:00Z"},
                      RefusedCase{"TrailingBlank", "2026-03-01T09:00:00Z "},
                      RefusedCase{"OtherSeparator", "2026-03-01_09:00:00Z"},
                      RefusedCase{"Empty", ""}),
    [](const auto& row) { return row.param.name; });

// The update check reads plain RFC 3339: the reminders' additions are refused, the rest of what
// the relaxed syntax takes is kept.
struct StrictCase {
  const char* name;
  std::string text;
  bool accepted;
};

class Rfc3339Syntax : public ::testing::TestWithParam<StrictCase> {};

TEST_P(Rfc3339Syntax, TakesOnlyTheStandardForm) {
  EXPECT_EQ(read_date_time(GetParam().text, DateTimeSyntax::rfc3339).has_value(),
            GetParam().accepted);
}

// The rows marked false are relaxed-only additions. Lower-case t and z, hyphen offsets after a
// fraction, and second 60 remain valid under rfc3339.
INSTANTIATE_TEST_SUITE_P(
    Texts, Rfc3339Syntax,
    ::testing::Values(StrictCase{"BlankSeparator", "2026-03-01 09:00:00Z", false},
                      StrictCase{"MinusSignOffset", "2026-03-01T09:00:00\u221202:00", false},
                      StrictCase{"LowerCaseTAndZ", "2026-03-01t09:00:00z", true},
                      StrictCase{"HyphenOffsetAndFraction", "2026-03-01T09:00:00.5-02:00", true},
                      StrictCase{"SecondSixtyInAnyMinute", "2026-03-01T09:17:60Z", true}),
    [](const auto& row) { return row.param.name; });

// placed_seconds places a leap second by its second of day. With now at 09:18:00 the same day,
// later than 09:17:59, it is placed at 09:17:59. With now at 09:17:59, or at 09:17:58 the next
// day, it is placed at 09:18:00.
TEST(Rfc3339, LeapSecondPlacedByTheSecondOfDayOfNow) {
  DateTime leap = *read_date_time("2026-03-01T09:17:60Z", DateTimeSyntax::relaxed);
  std::int64_t second_59 = utc(kMarch1 + 9h + 17min + 59s);
  // Later in the day than second 59: it counts as second 59.
  EXPECT_EQ(placed_seconds(leap, second_59 + 1), second_59);
  // On second 59 itself or earlier in the day, even on a later date: the next minute.
  EXPECT_EQ(placed_seconds(leap, second_59), second_59 + 1);
  EXPECT_EQ(placed_seconds(leap, second_59 + 86400 - 1), second_59 + 1);
  DateTime plain = *read_date_time("2026-03-01T09:17:59Z", DateTimeSyntax::relaxed);
  // A reading without a leap second keeps its own seconds whatever now is.
  EXPECT_EQ(placed_seconds(plain, second_59), second_59);
}

}  // namespace
}  // namespace larkspan
