/*
 * Checks that StateRegistry keeps one shared value per type, the first registered, and that
 * register_state reports whether the value it was given is the one kept, also under concurrent
 * calls.
 */
#include "platform/state_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace larkspan {
namespace {

TEST(StateRegistry, KeepsTheFirstValueOfEachType) {
  StateRegistry registry;
  EXPECT_EQ(registry.find_state<int>(), nullptr);
  EXPECT_TRUE(registry.register_state(std::make_shared<int>(1)));
  // Refused: an int is already held, and the 1 stays.
  EXPECT_FALSE(registry.register_state(std::make_shared<int>(2)));
  EXPECT_TRUE(registry.register_state(std::make_shared<std::string>("other type")));
  EXPECT_EQ(*registry.find_state<int>(), 1);
  EXPECT_EQ(*registry.find_state<std::string>(), "other type");
}

TEST(StateRegistry, ConcurrentRegistrationsAgreeOnOneValue) {
  StateRegistry registry;
  std::vector<std::thread> threads;
  std::vector<int> wins(8, 0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { wins[i] = registry.register_state(std::make_shared<int>(i)); });
  }
  for (auto& thread : threads) thread.join();
  int winners = 0;
  for (int i = 0; i < 8; ++i) winners += wins[i];
  ASSERT_EQ(winners, 1);
  // The kept value is its thread's index, so that thread's slot must be the one marked 1.
  EXPECT_EQ(wins[*registry.find_state<int>()], 1);
}

}  // namespace
}  // namespace larkspan
