/*
 * Drives dispatch_command on a ShellHandle backed by InMemoryRuntime and records every reply.
 * Commands are matched by exact name. shell_capabilities answers a fixed list for any payload.
 * set_reminders parses `items`, hands them to a registered Scheduler that writes reminders.json in
 * a temporary folder, and replies with null or an error text. A rejected call, for any reason,
 * must leave the file byte for byte as it was; the tests check this by reading it before and
 * after.
 */
#include "shell/page_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "reminders/scheduler.h"
#include "support/in_memory_runtime.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using nlohmann::json;
using testing::InMemoryRuntime;

// Prefix of every reply to set_reminders whose `items` cannot be used; the specific reason follows
// it.
const std::string kInvalidArgs = "invalid args `items` for command `set_reminders`: ";

// A reminder object with all five members; only the id varies.
json reminder(const std::string& id) {
  return {{"id", id}, {"at", "2030-01-01T00:00:00Z"}, {"title", "t"}, {"body", "b"}, {"url", "u"}};
}

// A call and what it was answered with; `answers` stays empty when nothing answered.
struct RecordedCall {
  // The reply callback captures `this`, so a RecordedCall must stay where it was built for as long
  // as the call can be answered. Each answer is appended, so a double reply shows as two.
  explicit RecordedCall(std::string command, CommandPayload payload = json::object()) {
    call.command = std::move(command);
    call.payload = std::move(payload);
    call.reply = [this](CommandReply reply) { answers.push_back(std::move(reply)); };
  }
  CommandCall call;
  std::vector<CommandReply> answers;
};

class PageCommands : public ::testing::Test {
 protected:
  // A registered Scheduler that already holds one reminder, written to its file.
  void manage_scheduler() {
    // Registering the state is what makes set_reminders usable; without it the command answers
    // with the state-not-managed text.
    handle.register_state(Scheduler::load(file()));
    RecordedCall first("set_reminders", json{{"items", json::array({reminder("kept")})}});
    // ASSERT inside a helper returns only from the helper, so a failure here still lets the
    // calling test go on.
    ASSERT_TRUE(dispatch_command(handle, first.call));
  }

  std::filesystem::path file() const { return folder_ / "reminders.json"; }
  std::string file_text() const { return testing::read_text(file()); }

  std::shared_ptr<InMemoryRuntime> runtime = std::make_shared<InMemoryRuntime>();
  // The handle shares the runtime, so registered state and logged calls are seen through both.
  ShellHandle handle{runtime};

 private:
  // Each fixture gets its own folder, so file() never sees another test's file.
  testing::TempFolder folder_;
};

TEST_F(PageCommands, CapabilitiesWhateverThePayload) {
  const json capabilities = {"reminders", "quick-add-shortcut", "updater", "sync-now"};
  for (CommandPayload payload : {CommandPayload(json{{"other", 1}}), CommandPayload(json()),
                                 CommandPayload(std::vector<std::uint8_t>{1, 2})}) {
    RecordedCall recorded("shell_capabilities", payload);
    EXPECT_TRUE(dispatch_command(handle, recorded.call));
    ASSERT_EQ(recorded.answers.size(), 1u);
    EXPECT_TRUE(recorded.answers[0].resolved);
    EXPECT_EQ(recorded.answers[0].value, capabilities);
  }
}

TEST_F(PageCommands, OtherNamesAreLeftUnanswered) {
  // Names that differ in case, carry a trailing space, are empty or use plugin form are not
  // handled here: dispatch returns false and leaves the call unanswered.
  for (const char* name : {"set_Reminders", "shell_capabilities ", "", "plugin:app|name"}) {
    RecordedCall recorded(name);
    EXPECT_FALSE(dispatch_command(handle, recorded.call)) << name;
    EXPECT_TRUE(recorded.answers.empty()) << name;
  }
}

TEST_F(PageCommands, SetRemindersWithoutASchedulerGivesTheStateText) {
  RecordedCall recorded("set_reminders", json{{"items", json::array()}});
  EXPECT_TRUE(dispatch_command(handle, recorded.call));
  ASSERT_EQ(recorded.answers.size(), 1u);
  EXPECT_FALSE(recorded.answers[0].resolved);
  EXPECT_EQ(recorded.answers[0].value,
            "state not managed for field `state` on command `set_reminders`. You must call "
            "`.manage()` before using this command");
}

TEST_F(PageCommands, BadItemsAreRejectedAndChangeNothing) {
  manage_scheduler();
  const std::string before = file_text();
  ASSERT_NE(before.find("kept"), std::string::npos);
  struct Case {
    const char* name;
    CommandPayload payload;
    std::string text;  // after the invalid-arguments prefix; empty: any reader message
  };
  // The first five rows fail before `items` is read, the next four on its type, and the last on
  // its second element. So a list with one good reminder is still rejected as a whole.
  const Case cases[] = {
      {"no items", json{{"other", 1}}, "command set_reminders missing required key items"},
      {"Items", json{{"Items", json::array()}}, "command set_reminders missing required key items"},
      {"not an object", json::array({json::object()}),
       "command set_reminders missing required key items"},
      {"null payload", json(), "command set_reminders missing required key items"},
      {"bytes", std::vector<std::uint8_t>{1},
       "command set_reminders expected a value for key items but the IPC call used a bytes "
       "payload"},
      {"null", json{{"items", nullptr}}, "invalid type: null, expected a sequence"},
      {"map", json{{"items", json::object()}}, "invalid type: map, expected a sequence"},
      {"seven", json{{"items", 7}}, "invalid type: integer `7`, expected a sequence"},
      {"abc", json{{"items", "abc"}}, "invalid type: string \"abc\", expected a sequence"},
      {"bad second element", json{{"items", json::array({reminder("new"), json{{"id", 1}}})}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedCall recorded("set_reminders", c.payload);
    EXPECT_TRUE(dispatch_command(handle, recorded.call));
    ASSERT_EQ(recorded.answers.size(), 1u);
    EXPECT_FALSE(recorded.answers[0].resolved);
    const std::string text = recorded.answers[0].value.get<std::string>();
    EXPECT_EQ(text.substr(0, kInvalidArgs.size()), kInvalidArgs);
    if (!c.text.empty()) {
      EXPECT_EQ(text.substr(kInvalidArgs.size()), c.text);
    }
    // The earlier list stays on disk after every rejection.
    EXPECT_EQ(file_text(), before);
  }
}

TEST_F(PageCommands, SetRemindersReplacesTheListIgnoringOtherMembers) {
  manage_scheduler();
  RecordedCall recorded("set_reminders",
                        json{{"items", json::array({reminder("next")})}, {"other", true}});
  EXPECT_TRUE(dispatch_command(handle, recorded.call));
  ASSERT_EQ(recorded.answers.size(), 1u);
  EXPECT_TRUE(recorded.answers[0].resolved);
  EXPECT_EQ(recorded.answers[0].value, nullptr);
  EXPECT_EQ(file_text().find("kept"), std::string::npos);
  EXPECT_NE(file_text().find("next"), std::string::npos);

  RecordedCall empty("set_reminders", json{{"items", json::array()}});
  EXPECT_TRUE(dispatch_command(handle, empty.call));
  // An empty list is written as an empty array rather than by removing the file.
  EXPECT_EQ(json::parse(file_text())["items"], json::array());
}

// Each character with code 01 takes six bytes in the file, "\u0001": a list of 12 Mi of them
// makes a file of about 72 MiB, which the next start could not read back.
TEST_F(PageCommands, ListTooLargeToStoreIsRefusedAndChangesNothing) {
  manage_scheduler();
  const std::string before = file_text();
  json big = reminder("big");
  // 12 << 20 is 12,582,912 bytes of 0x01. At six bytes each, the body alone needs 75,497,472
  // bytes, above the 67,108,864-byte limit, so the reported size starts with 75497.
  big["body"] = std::string(std::size_t{12} << 20, '\x01');
  RecordedCall recorded("set_reminders", json{{"items", json::array({big})}});
  EXPECT_TRUE(dispatch_command(handle, recorded.call));
  ASSERT_EQ(recorded.answers.size(), 1u);
  EXPECT_FALSE(recorded.answers[0].resolved);
  const std::string text = recorded.answers[0].value.get<std::string>();
  EXPECT_EQ(text.substr(0, kInvalidArgs.size()), kInvalidArgs);
  EXPECT_NE(text.find("the reminders file would take 75497"), std::string::npos) << text;
  EXPECT_NE(text.find("bytes, over its limit of 67108864 bytes"), std::string::npos) << text;
  EXPECT_EQ(file_text(), before);
}

TEST_F(PageCommands, ListThatCannotBeSavedIsRejectedWithWhy) {
  testing::write_text(file(), "a file where a folder should be");
  // reminders.json is a plain file here, so the Scheduler's path runs through a file. Saving fails
  // with the system's "Not a directory" text, which the reply passes on after its own prefix.
  handle.register_state(Scheduler::load(file() / "reminders.json"));
  RecordedCall recorded("set_reminders", json{{"items", json::array({reminder("a")})}});
  EXPECT_TRUE(dispatch_command(handle, recorded.call));
  ASSERT_EQ(recorded.answers.size(), 1u);
  EXPECT_FALSE(recorded.answers[0].resolved);
  EXPECT_EQ(recorded.answers[0].value, "the reminders could not be saved: Not a directory");
}

}  // namespace
}  // namespace larkspan
