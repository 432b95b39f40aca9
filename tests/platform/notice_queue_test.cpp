/*
 * Checks NoticeQueue, which hands out shell notices before page notices while keeping each source
 * in arrival order. Waiting page notices are bounded by count, kWaitingPageNoticeLimit, and by the
 * bytes of title plus body, kWaitingPageNoticeBytes. A push past either bound drops the oldest
 * page notices; shell notices neither count toward these bounds nor are dropped by them. push
 * reports whether it kept all, began a run of drops or continued one, and a run ends only when no
 * page notices wait.
 */
#include "platform/notices/notice_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspan {
namespace {

// Pushes `count` notices titled prefix0, prefix1, ... and returns what each push cost.
std::vector<PushOutcome> push_many(NoticeQueue& queue, NoticeSource source,
                                   const std::string& prefix, std::size_t count) {
  std::vector<PushOutcome> outcomes;
  for (std::size_t i = 0; i < count; ++i) {
    // The body is empty, so only the title counts toward the byte bound.
    outcomes.push_back(queue.push({prefix + std::to_string(i), "", source}));
  }
  return outcomes;
}

std::vector<std::string> titles(const std::string& prefix, std::size_t from, std::size_t to) {
  std::vector<std::string> result;
  for (std::size_t i = from; i < to; ++i) result.push_back(prefix + std::to_string(i));
  return result;
}

std::vector<std::string> drain(NoticeQueue& queue) {
  // pop gives nothing once the queue is empty, which ends the loop.
  std::vector<std::string> result;
  while (auto next = queue.pop()) result.push_back(next->title);
  return result;
}

TEST(NoticeQueue, ShellNoticesPassWaitingPageNoticesAndEachSourceKeepsItsOrder) {
  NoticeQueue queue;
  queue.push({"page 1", "", NoticeSource::page});
  queue.push({"reminder 1", "", NoticeSource::shell});
  queue.push({"page 2", "", NoticeSource::page});
  queue.push({"reminder 2", "", NoticeSource::shell});
  EXPECT_EQ(drain(queue),
            (std::vector<std::string>{"reminder 1", "reminder 2", "page 1", "page 2"}));
  EXPECT_FALSE(queue.pop());
}

TEST(NoticeQueue, APageFloodDropsTheOldestPageNoticesAndNeverAReminder) {
  NoticeQueue queue;
  queue.push({"reminder", "", NoticeSource::shell});
  const auto outcomes = push_many(queue, NoticeSource::page, "page ", kWaitingPageNoticeLimit + 3);

  // Three pushes past the limit drop pages 0, 1 and 2 in turn: the first drop starts a run and the
  // next two continue it, while the reminder stays at the front.
  std::vector<PushOutcome> expected(kWaitingPageNoticeLimit, PushOutcome::kept_all);
  expected.insert(expected.end(), {PushOutcome::dropped_first, PushOutcome::dropped_again,
                                   PushOutcome::dropped_again});
  EXPECT_EQ(outcomes, expected);
  auto expected_titles = titles("page ", 3, kWaitingPageNoticeLimit + 3);
  expected_titles.insert(expected_titles.begin(), "reminder");
  EXPECT_EQ(drain(queue), expected_titles);
}

TEST(NoticeQueue, TheShellsOwnNoticesAreNeverDroppedWhateverTheirNumberOrSize) {
  NoticeQueue queue;
  push_many(queue, NoticeSource::page, "page ", 2);
  constexpr std::size_t kDue = 10000;
  const auto outcomes = push_many(queue, NoticeSource::shell, "due ", kDue);
  EXPECT_EQ(outcomes, std::vector<PushOutcome>(kDue, PushOutcome::kept_all));
  // A body the size of the whole page byte budget is still kept when it comes from the shell, as
  // are the 10000 notices before it.
  const std::string large(kWaitingPageNoticeBytes, 'x');
  EXPECT_EQ(queue.push({"large", large, NoticeSource::shell}), PushOutcome::kept_all);
  EXPECT_EQ(queue.push({"large again", large, NoticeSource::shell}), PushOutcome::kept_all);

  auto expected_titles = titles("due ", 0, kDue);
  expected_titles.insert(expected_titles.end(), {"large", "large again", "page 0", "page 1"});
  EXPECT_EQ(drain(queue), expected_titles);
}

TEST(NoticeQueue, LargePageNoticesAreBoundedByTheirBytes) {
  NoticeQueue queue;
  // With its title ("page N"), a quarter of the budget exactly: four fill it, a fifth does not
  // fit.
  const std::string quarter(kWaitingPageNoticeBytes / 4 - 6, 'x');
  queue.push({"reminder", quarter, NoticeSource::shell});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(queue.push({"page " + std::to_string(i), quarter, NoticeSource::page}),
              PushOutcome::kept_all);
  }
  // Page 4 would make five quarters, one over the budget, so page 0 is dropped. The reminder's
  // quarter is not counted.
  EXPECT_EQ(queue.push({"page 4", quarter, NoticeSource::page}), PushOutcome::dropped_first);
  // One notice over the whole budget still waits, alone.
  EXPECT_EQ(queue.push({"huge", std::string(kWaitingPageNoticeBytes, 'x'), NoticeSource::page}),
            PushOutcome::dropped_again);
  // Only the reminder and huge remain: pages 1 to 4 were dropped to make room, yet huge itself,
  // the full budget plus its four-byte title, was kept.
  EXPECT_EQ(drain(queue), (std::vector<std::string>{"reminder", "huge"}));
  // Taking notices out gives their bytes back.
  for (int i = 0; i < 4; ++i) {
    queue.push({"page " + std::to_string(i), quarter, NoticeSource::page});
  }
  // Draining returned every byte, so four quarters fit again with nothing dropped.
  EXPECT_EQ(drain(queue), titles("page ", 0, 4));
}

TEST(NoticeQueue, ARunOfDropsEndsOnlyWhenThePageNoticesRanOut) {
  NoticeQueue queue;
  push_many(queue, NoticeSource::page, "page ", kWaitingPageNoticeLimit);
  EXPECT_EQ(queue.push({"one more", "", NoticeSource::page}), PushOutcome::dropped_first);
  // Taking some out does not end the run while others still wait, nor does the shell's own
  // notices running out.
  queue.pop();
  queue.push({"reminder", "", NoticeSource::shell});
  EXPECT_EQ(queue.pop()->title, "reminder");
  queue.push({"refill", "", NoticeSource::page});
  EXPECT_EQ(queue.push({"and another", "", NoticeSource::page}), PushOutcome::dropped_again);

  // Once the page notices ran out, the next drop begins a new run.
  drain(queue);
  push_many(queue, NoticeSource::page, "again ", kWaitingPageNoticeLimit);
  // After the drain no page notices waited, so this overflow starts a fresh run.
  EXPECT_EQ(queue.push({"over", "", NoticeSource::page}), PushOutcome::dropped_first);
}

}  // namespace
}  // namespace larkspan
