#include "platform/notices/gtk/notice_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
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
        notices.show({std::to_string(c) + ":" + std::to_string(i), "", NoticeSource::shell});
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

// A notice thread whose display stays in the first notice it gets until released.
class StuckDisplay : public testing::Test {
 protected:
  ~StuckDisplay() override { release(); }

  void release() {
    if (!released_) release_.set_value();
    released_ = true;
  }

  DisplayLog log;
  std::promise<void> release_;
  std::shared_future<void> release_seen_ = release_.get_future().share();
  bool released_ = false;
  NoticeThread notices{[this](const DesktopNotice& notice) {
    log.record(notice);
    release_seen_.wait();
  }};
};

TEST_F(StuckDisplay, ShowingNeverWaitsForTheDisplay) {
  notices.show({"first", "", NoticeSource::page});
  ASSERT_TRUE(log.wait_for_count(1));
  // The display is stuck in the first notice; these only queue, and the caller goes on.
  for (int i = 0; i < 10; ++i) notices.show({"queued", "", NoticeSource::page});
  {
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.titles.size(), 1u);
  }
  release();
  EXPECT_TRUE(log.wait_for_count(11));
}

TEST_F(StuckDisplay, AReminderPassesAPageFloodThatIsCutToItsBound) {
  notices.show({"stuck", "", NoticeSource::page});
  ASSERT_TRUE(log.wait_for_count(1));
  constexpr std::size_t kFlood = kWaitingPageNoticeLimit + 50;
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < kFlood; ++i) {
    notices.show({"page " + std::to_string(i), "", NoticeSource::page});
  }
  notices.show({"reminder", "", NoticeSource::shell});
  const std::string errors = testing::internal::GetCapturedStderr();
  release();

  ASSERT_TRUE(log.wait_for_count(2 + kWaitingPageNoticeLimit));
  std::vector<std::string> expected{"stuck", "reminder"};
  for (std::size_t i = kFlood - kWaitingPageNoticeLimit; i < kFlood; ++i) {
    expected.push_back("page " + std::to_string(i));
  }
  std::lock_guard lock(log.mutex);
  EXPECT_EQ(log.titles, expected);
  // One line for the whole run of drops.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("page notices are dropped"), std::string::npos) << errors;
}

TEST(NoticeThread, DestroyedBehindAStalledDisplayItShowsNoWaitingNotice) {
  DisplayLog log;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto notices = std::make_unique<NoticeThread>([&](const DesktopNotice& notice) {
    log.record(notice);
    released.wait();
  });
  notices->show({"stalled", "", NoticeSource::page});
  ASSERT_TRUE(log.wait_for_count(1));
  notices->show({"waiting", "", NoticeSource::shell});
  std::thread destroyer([&] { notices.reset(); });
  // The stop is asked for while the display stalls, then the display returns.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  release.set_value();
  destroyer.join();
  EXPECT_EQ(log.titles, std::vector<std::string>{"stalled"});
}

TEST(NoticeThread, DestroyedAtOnceAfterItStartsItStillStops) {
  // A stop that comes before the thread's loop runs must not be lost: a lost one hangs here.
  for (int i = 0; i < 2000; ++i) {
    NoticeThread notices([](const DesktopNotice&) {});
  }
  // And with a notice on its way.
  for (int i = 0; i < 500; ++i) {
    NoticeThread notices([](const DesktopNotice&) {});
    notices.show({"soon gone", "", NoticeSource::shell});
  }
}

}  // namespace
}  // namespace larkspan
