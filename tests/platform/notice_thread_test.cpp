#include "platform/notices/gtk/notice_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace larkspan {
namespace {

// What the display saw: the threads it ran on and the titles, in display order.
struct DisplayLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::thread::id> threads;
  std::vector<std::string> titles;

  void record(const DesktopNotice& notice) {
    std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
    titles.push_back(notice.title);
    changed.notify_all();
  }

  bool wait_for_count(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return titles.size() >= count; });
  }
};

TEST(NoticeThread, NoticesShownFromManyThreadsAreDisplayedOnOneOtherThreadInOrder) {
  DisplayLog log;
  NoticeThread notices([&](const DesktopNotice& notice) { log.record(notice); });
  constexpr int kCallers = 8;
  constexpr int kEach = 100;
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&notices, c] {
      for (int i = 0; i < kEach; ++i) {
        notices.show({std::to_string(c) + ":" + std::to_string(i), ""});
      }
    });
  }
  for (auto& caller : callers) caller.join();

  ASSERT_TRUE(log.wait_for_count(kCallers * kEach));
  std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.threads.size(), 1u);
  EXPECT_NE(*log.threads.begin(), std::this_thread::get_id());
  // Each caller's notices keep the order in which it showed them.
  std::vector<int> next(kCallers, 0);
  for (const auto& title : log.titles) {
    const auto colon = title.find(':');
    const int caller = std::stoi(title.substr(0, colon));
    EXPECT_EQ(std::stoi(title.substr(colon + 1)), next[caller]++) << title;
  }
}

TEST(NoticeThread, ShowingNeverWaitsForTheDisplay) {
  std::promise<void> release;
  const auto released = release.get_future().share();
  DisplayLog log;
  NoticeThread notices([&](const DesktopNotice& notice) {
    log.record(notice);
    released.wait();
  });
  notices.show({"first", ""});
  ASSERT_TRUE(log.wait_for_count(1));
  // The display is stuck in the first notice; these only queue, and the caller goes on.
  for (int i = 0; i < 10; ++i) notices.show({"queued", ""});
  {
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.titles.size(), 1u);
  }
  release.set_value();
  EXPECT_TRUE(log.wait_for_count(11));
}

}  // namespace
}  // namespace larkspan
