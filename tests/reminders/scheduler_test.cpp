#include "reminders/scheduler.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reminders/stored_reader.h"
#include "reminders/stored_writer.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using namespace std::chrono;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

const sys_days kMarch1 = sys_days{2026y / March / 1};
const system_clock::time_point kNine = kMarch1 + 9h;

Reminder reminder(std::string id, std::string at) {
  return {std::move(id), std::move(at), "title-" + id, "body", "https://example.test/"};
}

std::vector<std::string> ids(const std::vector<Reminder>& reminders) {
  std::vector<std::string> out;
  for (const auto& each : reminders) out.push_back(each.id);
  return out;
}

Stored stored_in(const std::filesystem::path& path) {
  Result<Stored> stored = parse_stored(read_text(path));
  EXPECT_TRUE(stored.ok()) << stored.error().message;
  return stored ? stored.value() : Stored{};
}

// Hands the list over at nine and expects it taken and saved.
void hand_over(Scheduler& scheduler, std::vector<Reminder> items) {
  std::optional<ListFailure> failure = scheduler.set_reminders(std::move(items), kNine);
  EXPECT_FALSE(failure) << failure->reason;
}

void persist_at_nine(Scheduler& scheduler) {
  Result<void> written = scheduler.persist(kNine);
  EXPECT_TRUE(written) << written.error().message;
}

class SchedulerTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.path() / "reminders.json"; }
  std::shared_ptr<Scheduler> scheduler_with(std::vector<Reminder> items) {
    auto scheduler = Scheduler::load(file());
    hand_over(*scheduler, std::move(items));
    return scheduler;
  }

  TempFolder folder_;
};

struct DueCase {
  const char* name;
  const char* at;
  system_clock::time_point now;
  bool due;
};

class SchedulerDue : public SchedulerTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(SchedulerDue, AgeTruncatedToWholeSecondsWithinTheWindow) {
  auto scheduler = scheduler_with({reminder("r", GetParam().at)});
  EXPECT_EQ(scheduler->take_due(GetParam().now).size(), GetParam().due ? 1u : 0u);
}

const char* const kAtNine = "2026-03-01T09:00:00Z";
const char* const kLeap = "2026-03-01T09:17:60Z";
const system_clock::time_point kLeap59 = kNine + 17min + 59s;

INSTANTIATE_TEST_SUITE_P(
    Times, SchedulerDue,
    ::testing::Values(
        DueCase{"JustUnderOneSecondAhead", kAtNine, kNine - 999ms, true},
        DueCase{"OneSecondAhead", kAtNine, kNine - 1s, false},
        DueCase{"AtItsTime", kAtNine, kNine, true},
        DueCase{"SixHoursLate", kAtNine, kNine + 21600s, true},
        DueCase{"SixHoursAndNearlyOneSecondLate", kAtNine, kNine + 21600s + 999ms, true},
        DueCase{"SixHoursAndOneSecondLate", kAtNine, kNine + 21601s, false},
        DueCase{"FractionKeepsItDuePastSixHoursAndOneSecond", "2026-03-01T09:00:00.5Z",
                kNine + 21601200ms, true},
        DueCase{"OffsetNamesAnEarlierUtcInstant", "2026-03-01T09:00:00+02:00", kNine - 2h - 999ms,
                true},
        DueCase{"OffsetNotYet", "2026-03-01T09:00:00+02:00", kNine - 2h - 1s, false},
        DueCase{"NanosecondFractionCounts", "2026-03-01T09:00:00.000000001Z", kNine - 999999999ns,
                false},
        DueCase{"LeapSecondAheadCountsAsNextMinute", kLeap, kLeap59 + 500ms, true},
        DueCase{"LeapSecondMoreThanOneSecondAhead", kLeap, kLeap59 - 100ms, false},
        DueCase{"LeapSecondLateCountsAsSecond59", kLeap, kLeap59 + 21600s + 500ms, true},
        DueCase{"LeapSecondTooLate", kLeap, kLeap59 + 21601s, false},
        DueCase{"UnreadableAtNeverDue", "2026-03-01T09:00:00", kNine, false}),
    [](const auto& row) { return row.param.name; });

TEST_F(SchedulerTest, ReturnsEachKeyOnceInListOrder) {
  auto scheduler = scheduler_with(
      {reminder("b", kAtNine), reminder("a", kAtNine), reminder("b", kAtNine),
       reminder("a", "2026-03-01T09:00:00+00:00"), reminder("later", "2026-03-01T10:00:00Z")});
  EXPECT_EQ(ids(scheduler->take_due(kNine)), (std::vector<std::string>{"b", "a", "a"}));
  EXPECT_TRUE(scheduler->take_due(kNine + 1s).empty());
  EXPECT_EQ(ids(scheduler->take_due(kNine + 1h)), (std::vector<std::string>{"later"}));
}

// A pass takes the list a few reminders at a time; keys repeated far apart, and reminders not
// yet due between them, must come out as from one pass over the whole list.
TEST_F(SchedulerTest, LongListGivesEachKeyOnceInListOrder) {
  std::vector<Reminder> items;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20; ++i) {
      items.push_back(
          reminder("r" + std::to_string(i), i % 3 == 0 ? "2026-03-01T10:00:00Z" : kAtNine));
    }
  }
  auto scheduler = scheduler_with(items);
  EXPECT_EQ(ids(scheduler->take_due(kNine)),
            (std::vector<std::string>{"r1", "r2", "r4", "r5", "r7", "r8", "r10", "r11", "r13",
                                      "r14", "r16", "r17", "r19"}));
  EXPECT_EQ(ids(scheduler->take_due(kNine + 1h)),
            (std::vector<std::string>{"r0", "r3", "r6", "r9", "r12", "r15", "r18"}));
  EXPECT_TRUE(scheduler->take_due(kNine + 1h + 1s).empty());
}

TEST_F(SchedulerTest, ResentListFiresOnlyWhatHasANewKey) {
  auto scheduler = scheduler_with({reminder("a", kAtNine)});
  ASSERT_EQ(scheduler->take_due(kNine).size(), 1u);
  hand_over(*scheduler, {reminder("a", kAtNine)});
  EXPECT_TRUE(scheduler->take_due(kNine + 1s).empty());
  hand_over(*scheduler, {reminder("a", "2026-03-01T09:30:00Z")});
  EXPECT_TRUE(scheduler->take_due(kNine + 2s).empty());
  EXPECT_EQ(scheduler->take_due(kNine + 30min).size(), 1u);
}

TEST_F(SchedulerTest, FileHoldsTheListAndTheSortedKeys) {
  auto scheduler =
      scheduler_with({reminder("b", kAtNine), reminder("a", kAtNine), reminder("bad", "tomorrow")});
  scheduler->take_due(kNine);
  persist_at_nine(*scheduler);
  Stored stored = stored_in(file());
  EXPECT_EQ(ids(stored.items), (std::vector<std::string>{"b", "a", "bad"}));
  EXPECT_EQ(stored.fired,
            (std::vector<std::string>{"a@2026-03-01T09:00:00Z", "b@2026-03-01T09:00:00Z"}));
  EXPECT_EQ(read_text(file()).find_first_of(" \n"), std::string::npos);

  hand_over(*scheduler, {});
  stored = stored_in(file());
  EXPECT_TRUE(stored.items.empty());
  EXPECT_EQ(stored.fired.size(), 2u);
}

// Every key whose reminder can still fall due is in the file, however many; of the others the
// 1000 greatest, while memory keeps all.
TEST_F(SchedulerTest, FileKeepsEveryKeyThatCanStillFallDueAndTheThousandGreatestOthers) {
  std::vector<Reminder> items;
  for (int i = 0; i <= 1000; ++i) items.push_back(reminder(std::to_string(10000 + i), kAtNine));
  auto scheduler = scheduler_with(items);
  ASSERT_EQ(scheduler->take_due(kNine).size(), 1001u);
  persist_at_nine(*scheduler);
  EXPECT_EQ(stored_in(file()).fired.size(), 1001u);
  EXPECT_TRUE(Scheduler::load(file())->take_due(kNine + 1s).empty());

  ASSERT_TRUE(scheduler->persist(kNine + 21601s));
  Stored stored = stored_in(file());
  ASSERT_EQ(stored.fired.size(), FIRED_KEEP_MAX);
  EXPECT_EQ(stored.fired.front(), "10001@2026-03-01T09:00:00Z");
  EXPECT_EQ(stored.fired.back(), "11000@2026-03-01T09:00:00Z");
  EXPECT_TRUE(std::is_sorted(stored.fired.begin(), stored.fired.end()));
  EXPECT_TRUE(scheduler->take_due(kNine + 1s).empty());
}

// 1000 reminders a minute overdue fire, then one more in a later cycle: all 1001 can still fall
// due, so a restart without a resend shows none of them again, the smallest by bytes included.
TEST_F(SchedulerTest, MoreThanAThousandKeysThatCanStillFallDueSurviveARestart) {
  std::vector<Reminder> items;
  for (int i = 0; i < 1000; ++i) {
    items.push_back(reminder("z" + std::to_string(10000 + i), "2026-03-01T08:59:00Z"));
  }
  items.push_back(reminder("a-new", "2026-03-01T09:00:10Z"));
  auto scheduler = scheduler_with(items);
  ASSERT_EQ(scheduler->take_due(kNine).size(), 1000u);
  ASSERT_TRUE(scheduler->persist(kNine));
  ASSERT_EQ(ids(scheduler->take_due(kNine + 15s)), (std::vector<std::string>{"a-new"}));
  ASSERT_TRUE(scheduler->persist(kNine + 15s));

  EXPECT_TRUE(Scheduler::load(file())->take_due(kNine + 30s).empty());
}

TEST_F(SchedulerTest, LoadRestoresListAndKeys) {
  write_text(file(), R"({"items":[{"id":"a","at":"2026-03-01T09:00:00Z","title":"t","body":"b",)"
                     R"("url":"u"}],"fired":["a@2026-03-01T09:00:00Z"]})");
  auto scheduler = Scheduler::load(file());
  EXPECT_EQ(scheduler->path(), file());
  EXPECT_TRUE(scheduler->take_due(kNine).empty());
  persist_at_nine(*scheduler);
  EXPECT_EQ(stored_in(file()).items.size(), 1u);
}

struct UnusableFileCase {
  const char* name;
  std::string text;
};

class SchedulerLoadsEmpty : public SchedulerTest,
                            public ::testing::WithParamInterface<UnusableFileCase> {};

TEST_P(SchedulerLoadsEmpty, AndLeavesTheFileUntilTheNextWrite) {
  write_text(file(), GetParam().text);
  auto scheduler = Scheduler::load(file());
  EXPECT_EQ(read_text(file()), GetParam().text);
  persist_at_nine(*scheduler);
  EXPECT_EQ(read_text(file()), R"({"items":[],"fired":[]})");
}

const std::string kOneItem =
    R"({"items":[{"id":"a","at":"2026-03-01T09:00:00Z","title":"","body":"","url":""}])";

INSTANTIATE_TEST_SUITE_P(
    Files, SchedulerLoadsEmpty,
    ::testing::Values(UnusableFileCase{"FiredMissing", kOneItem + "}"},
                      UnusableFileCase{"ByteOrderMark",
                                       "\xEF\xBB\xBF" + kOneItem + R"(,"fired":[]})"},
                      UnusableFileCase{"NotUtf8", R"({"items":[],"fired":["\xff"]})"},
                      UnusableFileCase{"Truncated", kOneItem.substr(0, 30)}),
    [](const auto& row) { return row.param.name; });

const std::string kDueNow =
    R"({"items":[{"id":"a","at":"2026-03-01T09:00:00Z","title":"t","body":"b","url":"u"}],)"
    R"("fired":[]})";

struct OddFileCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

class SchedulerIgnores : public SchedulerTest, public ::testing::WithParamInterface<OddFileCase> {};

// Loads at once with nothing in it, and leaves whatever lies at the path alone.
TEST_P(SchedulerIgnores, WhatIsNotASmallRegularFile) {
  GetParam().make(file());
  auto before = std::filesystem::symlink_status(file()).type();
  auto scheduler = Scheduler::load(file());
  EXPECT_TRUE(scheduler->take_due(kNine).empty());
  EXPECT_EQ(std::filesystem::symlink_status(file()).type(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SchedulerIgnores,
    ::testing::Values(
        OddFileCase{"Fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        OddFileCase{"Directory", [](const auto& path) { std::filesystem::create_directory(path); }},
        OddFileCase{"SymlinkToDevZero",
                    [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        // A valid file, padded with white space to one byte over 64 MiB.
        OddFileCase{"OverTheCap",
                    [](const auto& path) {
                      std::string text = kDueNow;
                      text.resize((std::size_t{64} << 20) + 1, ' ');
                      write_text(path, text);
                    }}),
    [](const auto& row) { return row.param.name; });

TEST_F(SchedulerTest, MissingFileIsEmptyAndNotCreatedByLoad) {
  auto scheduler = Scheduler::load(file());
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(scheduler->take_due(kNine).empty());
}

TEST_F(SchedulerTest, PersistCreatesMissingFolders) {
  auto scheduler = Scheduler::load(folder_.path() / "a" / "b" / "reminders.json");
  hand_over(*scheduler, {reminder("a", kAtNine)});
  EXPECT_EQ(stored_in(folder_.path() / "a" / "b" / "reminders.json").items.size(), 1u);
}

// A file stands where the folder should be: the page learns why the list was not saved, the
// list still fires in this run, and a failed write changes nothing in memory.
TEST_F(SchedulerTest, FailedWriteIsToldAndTheListStillFires) {
  write_text(folder_.path() / "blocker", "a file where a folder should be");
  auto scheduler = Scheduler::load(folder_.path() / "blocker" / "reminders.json");
  std::optional<ListFailure> failure = scheduler->set_reminders({reminder("a", kAtNine)}, kNine);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, ListFailure::Kind::not_saved);
  EXPECT_EQ(failure->reason, "Not a directory");
  EXPECT_TRUE(scheduler->write_pending());

  EXPECT_EQ(ids(scheduler->take_due(kNine)), (std::vector<std::string>{"a"}));
  Result<void> written = scheduler->persist(kNine);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "Not a directory");
  EXPECT_TRUE(scheduler->take_due(kNine).empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            1);

  // The folder can be made again: the next write carries the list and the key.
  std::filesystem::remove(folder_.path() / "blocker");
  ASSERT_TRUE(scheduler->persist(kNine));
  EXPECT_FALSE(scheduler->write_pending());
  EXPECT_EQ(stored_in(folder_.path() / "blocker" / "reminders.json").fired,
            (std::vector<std::string>{"a@2026-03-01T09:00:00Z"}));
}

// The data folder cannot be made (here a link to nowhere stands in its way, as a read-only
// parent would): that is the reason given, not the missing folder the write then meets.
TEST_F(SchedulerTest, FolderThatCannotBeMadeIsTheReasonGiven) {
  std::filesystem::create_symlink(folder_.path() / "nowhere", folder_.path() / "data");
  auto scheduler = Scheduler::load(folder_.path() / "data" / "app" / "reminders.json");
  std::optional<ListFailure> failure = scheduler->set_reminders({reminder("a", kAtNine)}, kNine);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, ListFailure::Kind::not_saved);
  EXPECT_EQ(failure->reason, "File exists");
}

// 1000 reminders fired at midnight and can no longer fall due; one fired at nine can. The
// file keeps the one, so a restart without a resend does not show it again.
TEST_F(SchedulerTest, FileKeepsAKeyThatCanStillFallDueOverGreaterOldOnes) {
  std::vector<Reminder> items;
  for (int i = 0; i < 1000; ++i) {
    items.push_back(reminder("z" + std::to_string(10000 + i), "2026-03-01T00:00:00Z"));
  }
  auto scheduler = scheduler_with(items);
  ASSERT_EQ(scheduler->take_due(kMarch1).size(), 1000u);
  items.push_back(reminder("a-new", kAtNine));
  hand_over(*scheduler, items);
  ASSERT_EQ(ids(scheduler->take_due(kNine)), (std::vector<std::string>{"a-new"}));
  persist_at_nine(*scheduler);

  EXPECT_TRUE(Scheduler::load(file())->take_due(kNine + 1s).empty());
  Stored stored = stored_in(file());
  ASSERT_EQ(stored.fired.size(), FIRED_KEEP_MAX + 1);
  EXPECT_EQ(stored.fired.front(), "a-new@2026-03-01T09:00:00Z");
  EXPECT_EQ(stored.fired[1], "z10000@2026-03-01T00:00:00Z");
  EXPECT_TRUE(std::is_sorted(stored.fired.begin(), stored.fired.end()));
}

struct FileLimitCase {
  const char* name;
  std::vector<std::string> fired;
  // Bytes by which the file's text, once the list's reminder has fired and with every key it
  // can keep, passes the limit.
  std::ptrdiff_t over;
};

void PrintTo(const FileLimitCase& row, std::ostream* out) {
  *out << row.name;
}

// FIRED_KEEP_MAX keys of reminders long past, greater by bytes than `extra`, and `extra`.
std::vector<std::string> past_keys_and(std::string extra) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < FIRED_KEEP_MAX; ++i) {
    keys.push_back("z" + std::to_string(10000 + i) + "@2026-02-01T09:00:00Z");
  }
  keys.push_back(std::move(extra));
  return keys;
}

class SchedulerFileLimit : public SchedulerTest,
                           public ::testing::WithParamInterface<FileLimitCase> {};

// A list is taken only when its file stays within the limit with every key it can come to
// keep, its own included; a taken one is then saved at every later write, and a refused one
// leaves the list and the file as they were.
TEST_P(SchedulerFileLimit, ListIsTakenOnlyWhenItsFileHasRoomForItsKeys) {
  auto scheduler = std::make_shared<Scheduler>(file(), Stored{{}, GetParam().fired});
  hand_over(*scheduler, {reminder("old", kAtNine)});
  const std::string before = read_text(file());
  Reminder big = reminder("big", kAtNine);
  big.title.clear();
  // The file once it has fired: its key beside those kept now.
  std::vector<std::string> keys = keys_to_keep(GetParam().fired, kNine);
  keys.push_back("big@" + std::string(kAtNine));
  std::sort(keys.begin(), keys.end());
  const std::size_t bare = stored_text({big}, keys).size();
  const std::size_t size = REMINDERS_FILE_MAX_BYTES + GetParam().over;
  big.title.assign(size - bare, 'x');

  std::optional<ListFailure> failure = scheduler->set_reminders({big}, kNine);
  if (GetParam().over > 0) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, ListFailure::Kind::refused);
    EXPECT_EQ(failure->reason, "the reminders file would take " + std::to_string(size) +
                                   " bytes, over its limit of 67108864 bytes");
    EXPECT_EQ(read_text(file()), before);
    EXPECT_EQ(ids(scheduler->take_due(kNine)), (std::vector<std::string>{"old"}));
    return;
  }
  ASSERT_FALSE(failure) << failure->reason;
  ASSERT_EQ(ids(scheduler->take_due(kNine)), (std::vector<std::string>{"big"}));
  ASSERT_TRUE(scheduler->persist(kNine));
  EXPECT_EQ(read_text(file()).size(), REMINDERS_FILE_MAX_BYTES);
  EXPECT_TRUE(Scheduler::load(file())->take_due(kNine + 1s).empty());
  // Sent again, the list is taken: its key, recorded already, is not counted twice.
  hand_over(*scheduler, {big});
  // Once its reminder can no longer fall due, the key still has its room.
  EXPECT_TRUE(scheduler->persist(kNine + 21601s));
  EXPECT_FALSE(scheduler->write_pending());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SchedulerFileLimit,
    ::testing::Values(
        FileLimitCase{"AtTheLimit", {}, 0}, FileLimitCase{"OneByteOver", {}, 1},
        FileLimitCase{
            "OverOnlyWithAKeyThatCannotFallDue", {"shown-before@" + std::string(100, '9')}, 1},
        FileLimitCase{
            "OverOnlyWithAKeyThatCanStillFallDue", {"shown-before@2026-03-01T09:00:00Z"}, 1},
        // A past key left out of the file now is never kept again: it takes no room.
        FileLimitCase{"AtTheLimitBesideAPastKeyLeftOut",
                      past_keys_and("a@2026-02-01T09:00:00Z" + std::string(1000, ' ')), 0}),
    [](const auto& row) { return row.param.name; });

// Forty reminders with ids of 1 MiB take 40 MiB in the list and 40 more once they have fired.
TEST_F(SchedulerTest, ListWhoseOwnKeysWouldPassTheLimitIsRefused) {
  auto scheduler = scheduler_with({reminder("old", kAtNine)});
  const std::string before = read_text(file());
  std::vector<Reminder> items;
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) {
    items.push_back(
        reminder(std::string(std::size_t{1} << 20, static_cast<char>('A' + i)), kAtNine));
    keys.push_back(items.back().id + "@" + kAtNine);
  }
  const std::size_t size = stored_text(items, keys).size();

  std::optional<ListFailure> failure = scheduler->set_reminders(items, kNine);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, ListFailure::Kind::refused);
  EXPECT_EQ(failure->reason, "the reminders file would take " + std::to_string(size) +
                                 " bytes, over its limit of 67108864 bytes");
  EXPECT_EQ(read_text(file()), before);
}

}  // namespace
}  // namespace larkspan
