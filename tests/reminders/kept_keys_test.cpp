#include "reminders/kept_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace larkspan {
namespace {

using namespace std::chrono;

const system_clock::time_point kNine = sys_days{2026y / March / 1} + 9h;

// FIRED_KEEP_MAX keys of reminders long past, all greater by bytes than any key starting
// with "a".
std::vector<std::string> old_keys() {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < FIRED_KEEP_MAX; ++i) {
    keys.push_back("z" + std::to_string(10000 + i) + "@2026-02-28T09:00:00Z");
  }
  return keys;
}

bool holds(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

struct StandingCase {
  const char* name;
  std::string key;
  bool can_still_fall_due;
};

void PrintTo(const StandingCase& row, std::ostream* out) {
  *out << row.name;
}

class KeptKeys : public ::testing::TestWithParam<StandingCase> {};

// One key beside FIRED_KEEP_MAX greater ones that can no longer fall due: kept beside all of
// them exactly when its own reminder still can, and else left out as the smallest.
TEST_P(KeptKeys, AKeyThatCanStillFallDueIsAlwaysKept) {
  std::vector<std::string> keys = old_keys();
  keys.push_back(GetParam().key);
  std::vector<std::string> kept = keys_to_keep(keys, kNine);
  EXPECT_EQ(kept.size(), FIRED_KEEP_MAX + (GetParam().can_still_fall_due ? 1 : 0));
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_EQ(holds(kept, GetParam().key), GetParam().can_still_fall_due);
  EXPECT_TRUE(holds(kept, old_keys().front()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeptKeys,
    ::testing::Values(StandingCase{"Ahead", "a@2026-03-02T09:00:00Z", true},
                      StandingCase{"DueNow", "a@2026-03-01T09:00:00Z", true},
                      StandingCase{"SixHoursLate", "a@2026-03-01T03:00:00Z", true},
                      StandingCase{"SixHoursAndOneSecondLate", "a@2026-03-01T02:59:59Z", false},
                      StandingCase{"FarAhead", "a@9999-12-31T23:59:59Z", true},
                      StandingCase{"RelaxedForm", "a@2026-03-01 10:00:00+01:00", true},
                      StandingCase{"IdHoldingAnAt", "a@b@2026-03-01T09:00:00Z", true},
                      StandingCase{"UnreadableAt", "a@tomorrow", false},
                      StandingCase{"NoAt", "a", false}),
    [](const auto& row) { return row.param.name; });

// More keys that can still fall due than FIRED_KEEP_MAX, and more that cannot: every one of the
// first, and the greatest of the others.
TEST(KeptKeysOverflow, AllThatCanStillFallDueAndTheGreatestOfTheRest) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i <= FIRED_KEEP_MAX; ++i) {
    keys.push_back("z" + std::to_string(10000 + i) + "@2026-02-28T09:00:00Z");
    keys.push_back("a" + std::to_string(10000 + i) + "@2026-03-01T09:00:00Z");
  }
  std::vector<std::string> kept = keys_to_keep(keys, kNine);
  ASSERT_EQ(kept.size(), 2 * FIRED_KEEP_MAX + 1);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_EQ(kept.front(), "a10000@2026-03-01T09:00:00Z");
  EXPECT_EQ(kept[FIRED_KEEP_MAX], "a11000@2026-03-01T09:00:00Z");
  EXPECT_EQ(kept[FIRED_KEEP_MAX + 1], "z10001@2026-02-28T09:00:00Z");
  EXPECT_EQ(kept.back(), "z11000@2026-02-28T09:00:00Z");
}

}  // namespace
}  // namespace larkspan
