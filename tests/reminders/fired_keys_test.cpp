/*
 * Checks that FiredKeys keeps key strings in insertion order and finds each one by the hash the
 * caller passes with it, so every call for a key must pass the same hash. Each test runs under
 * FiredKeys::hash and under degenerate hashes that force collisions. insert reports whether the
 * key was new, keep_first drops the later keys, and a list given to the constructor keeps only
 * first occurrences.
 */
#include "reminders/fired_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {
namespace {

// Enough keys that the index grows several times.
constexpr int kKeys = 100;

std::string key(int number) {
  return "task-" + std::to_string(number) + "@2026-03-01T09:00:00Z";
}

struct HashCase {
  const char* name;
  std::uint64_t (*hash)(std::string_view);
};

class FiredKeysHashes : public ::testing::TestWithParam<HashCase> {
 protected:
  std::uint64_t hash(int number) const { return GetParam().hash(key(number)); }

  void insert_all(FiredKeys& keys) const {
    for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(keys.insert(key(i), hash(i))) << key(i);
  }
};

TEST_P(FiredKeysHashes, FindEveryKeyAfterGrowingAndRecordEachOnce) {
  FiredKeys keys;
  insert_all(keys);
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_TRUE(keys.contains(key(i), hash(i))) << key(i);
    EXPECT_FALSE(keys.insert(key(i), hash(i))) << key(i);
  }
  // key(kKeys) was never inserted, so a miss must still be reported after the index has grown.
  EXPECT_FALSE(keys.contains(key(kKeys), hash(kKeys)));
  ASSERT_EQ(keys.size(), std::size_t{kKeys});
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(keys.keys()[i], key(i));
}

TEST_P(FiredKeysHashes, KeepFirstForgetsOnlyTheNewerKeys) {
  FiredKeys keys;
  insert_all(keys);
  keys.keep_first(kKeys / 4);
  ASSERT_EQ(keys.size(), std::size_t{kKeys / 4});
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_EQ(keys.contains(key(i), hash(i)), i < kKeys / 4) << key(i);
  }
  // Dropped keys leave no trace, so inserting them again reports them as new.
  for (int i = kKeys / 4; i < kKeys; ++i) EXPECT_TRUE(keys.insert(key(i), hash(i))) << key(i);
}

// Colliding hashes come from the rows that give many keys one hash: keys are then told apart by
// their text alone, and probes run past the end of the index and wrap.
INSTANTIATE_TEST_SUITE_P(
    Hashes, FiredKeysHashes,
    ::testing::Values(
        HashCase{"OwnHash", &FiredKeys::hash},
        HashCase{"AllAtTheFirstSlot", [](std::string_view) -> std::uint64_t { return 0; }},
        HashCase{"AllAtTheLastSlot", [](std::string_view) -> std::uint64_t { return ~0ULL; }},
        HashCase{"UpperHalvesAlike",
                 [](std::string_view text) -> std::uint64_t {
                   // Every key shares one fixed upper 32 bits and differs only in the lower 32
                   // bits taken from FiredKeys::hash.
                   return 0x9E37'79B9'0000'0000ULL | (FiredKeys::hash(text) & 0xFFFF'FFFFULL);
                 }}),
    [](const auto& row) { return row.param.name; });

TEST(FiredKeys, ListGivenTwiceKeepsEachKeyOnceInFirstOrder) {
  FiredKeys keys({key(2), key(1), key(2)});
  EXPECT_EQ(keys.keys(), (std::vector<std::string>{key(2), key(1)}));
  EXPECT_TRUE(keys.contains(key(1), FiredKeys::hash(key(1))));
  EXPECT_FALSE(keys.contains(key(3), FiredKeys::hash(key(3))));
}

}  // namespace
}  // namespace larkspan
