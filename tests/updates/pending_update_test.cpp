/*
 * Checks that PendingUpdate::take hands its package out only once: eight threads call take at the
 * same time, and exactly one of them may get the three bytes back.
 */
#include "updates/pending_update.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace larkspan {
namespace {

TEST(PendingUpdate, OnlyOneTakerGetsThePackage) {
  UpdateService service{{}, {}, {}, "Larkspan", {}, nullptr, nullptr};
  PendingUpdate pending(UpdateRelease{"0.2.3", "0.2.2", {}, {}, "https://f.test/p", "s", service},
                        {1, 2, 3});
  // Atomic, since every taker thread may increment it at once.
  std::atomic<int> winners = 0;
  std::vector<std::thread> takers;
  for (int i = 0; i < 8; ++i) {
    takers.emplace_back([&] {
      if (auto contents = pending.take(); contents && contents->second.size() == 3) ++winners;
    });
  }
  for (auto& taker : takers) taker.join();
  EXPECT_EQ(winners, 1);
}

}  // namespace
}  // namespace larkspan
