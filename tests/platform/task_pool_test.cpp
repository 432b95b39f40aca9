/*
 * Checks that TaskPool runs spawned tasks on its own threads and that destroying it waits for a
 * running task.
 */
#include "platform/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace larkspan {
namespace {

TEST(TaskPool, RunsEveryTaskOffTheCallingThread) {
  std::atomic<int> done = 0;
  std::promise<void> all_done;
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> ran_on_caller = false;
  {
    TaskPool pool(2);
    for (int i = 0; i < 50; ++i) {
      pool.spawn([&] {
        if (std::this_thread::get_id() == caller) ran_on_caller = true;
        // The atomic increment returns 50 on exactly one call, so the promise is set only once.
        if (++done == 50) all_done.set_value();
      });
    }
    all_done.get_future().wait();
  }
  EXPECT_EQ(done, 50);
  EXPECT_FALSE(ran_on_caller);
}

TEST(TaskPool, DestroyingWaitsForTheRunningTask) {
  std::promise<void> started;
  std::atomic<bool> finished = false;
  {
    TaskPool pool(1);
    pool.spawn([&] {
      started.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      finished = true;
    });
    // Waiting for the start ensures the pool is destroyed while the task sleeps, so finished being
    // true shows the destructor waited.
    started.get_future().wait();
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace larkspan
