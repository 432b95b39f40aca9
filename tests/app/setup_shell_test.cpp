/*
 * Runs setup_shell against an in-memory runtime, with fake login-start and hotkey services
 * registered as shared state, and checks what setup leaves behind. Expected results: login start
 * enabled once, the quick-add hotkey registered, and the main window shown unless "--minimized" is
 * passed. A scheduler must sit on reminders.json in the data folder, or in the working folder when
 * there is none. The tray must hold its six items, and crash leftovers of its files are removed
 * only under the instance lock. Both fakes fail yet setup succeeds; a tray failure becomes setup's
 * error, and a missing window icon ends the process.
 */
#include "app/setup_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/login_start/login_launcher.h"
#include "platform/single_instance/single_instance.h"
#include "reminders/scheduler.h"
#include "shell/quick_add.h"
#include "shell/update_item.h"
#include "support/in_memory_runtime.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using testing::InMemoryRuntime;
using testing::RecordingTray;

// Each fake records its call and then fails, showing that setup_shell carries on past login-start
// and hotkey errors.
struct FakeLauncher final : LoginLauncher {
  Result<void> enable() override {
    ++enabled;
    return Error{"no login start"};  // a failure the setup ignores
  }
  int enabled = 0;
};

struct FakeHotkeys final : HotkeyService {
  Result<void> register_hotkey(const Hotkey& hotkey) override {
    registered.push_back(hotkey);
    return Error{"held"};  // held by another program: ignored
  }
  std::vector<Hotkey> registered;
};

// Each fixture has its own temporary data folder and a "main" window. The fakes are registered
// before setup_shell runs, and setup uses them.
struct Fixture {
  explicit Fixture(std::vector<std::string> process_args = {"/usr/bin/larkspan"})
      : runtime(std::make_shared<InMemoryRuntime>(std::move(process_args))) {
    runtime->data_folder = folder.path().string();
    runtime->add_window("main");
    handle.register_state(launcher);
    handle.register_state(hotkeys);
  }
  testing::TempFolder folder;
  std::shared_ptr<InMemoryRuntime> runtime;
  ShellHandle handle{runtime};
  std::shared_ptr<LoginLauncher> launcher = std::make_shared<FakeLauncher>();
  std::shared_ptr<HotkeyService> hotkeys = std::make_shared<FakeHotkeys>();
};

// An argument counts only when it equals "--minimized" exactly, in any position, including the
// program-name slot.
TEST(StartedMinimized, CountsOnlyTheExactArgumentAnywhere) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool minimized;
  };
  const Case cases[] = {
      {"no arguments", {"larkspan"}, false},
      {"exact", {"larkspan", "--minimized"}, true},
      {"later argument", {"larkspan", "--other", "--minimized"}, true},
      {"as the program name", {"--minimized"}, true},
      {"other case", {"larkspan", "--Minimized"}, false},
      {"single dash", {"larkspan", "-minimized"}, false},
      {"with a value", {"larkspan", "--minimized=1"}, false},
      {"trailing blank", {"larkspan", "--minimized "}, false},
  };
  // For example, "--minimized=1" and "-minimized" both leave the window to be shown.
  for (const auto& c : cases) EXPECT_EQ(started_minimized(c.args), c.minimized) << c.name;
}

TEST(SetupShell, EnablesLoginStartRegistersTheHotkeyAndShowsTheWindow) {
  Fixture f;
  EXPECT_TRUE(setup_shell(f.handle, QUICK_ADD_HOTKEY).ok());
  EXPECT_EQ(static_cast<FakeLauncher&>(*f.launcher).enabled, 1);
  EXPECT_EQ(static_cast<FakeHotkeys&>(*f.hotkeys).registered,
            std::vector<Hotkey>{QUICK_ADD_HOTKEY});
  // The window is unminimized, shown and focused, in that order.
  EXPECT_EQ(f.runtime->calls(),
            (std::vector<std::string>{"main.unminimize", "main.show", "main.focus"}));
}

TEST(SetupShell, SharesTheSchedulerOfTheRemindersFileInTheDataFolder) {
  Fixture f;
  ASSERT_TRUE(setup_shell(f.handle, QUICK_ADD_HOTKEY).ok());
  auto scheduler = f.handle.find_state<Scheduler>();
  ASSERT_NE(scheduler, nullptr);
  // The scheduler is registered as shared state and is bound to "reminders.json" inside the data
  // folder.
  EXPECT_EQ(scheduler->path(), f.folder / "reminders.json");
}

TEST(SetupShell, FallsBackToTheWorkingFolderWithoutADataFolder) {
  Fixture f;
  f.runtime->data_folder.reset();
  ASSERT_TRUE(setup_shell(f.handle, QUICK_ADD_HOTKEY).ok());
  // With no data folder, the path becomes relative to the working folder.
  EXPECT_EQ(f.handle.find_state<Scheduler>()->path(), std::filesystem::path("./reminders.json"));
}

TEST(SetupShell, LeavesTheWindowAloneWhenStartedMinimized) {
  Fixture f({"larkspan", "--minimized"});
  EXPECT_TRUE(setup_shell(f.handle, QUICK_ADD_HOTKEY).ok());
  // When started minimized, setup makes no window call at all.
  EXPECT_TRUE(f.runtime->calls().empty());
}

TEST(SetupShell, BuildsTheTrayMenuAndSharesTheUpdateItem) {
  Fixture f;
  ASSERT_TRUE(setup_shell(f.handle, QUICK_ADD_HOTKEY).ok());
  RecordingTray& tray = f.runtime->recording_tray();
  std::vector<std::tuple<std::string, std::string, bool>> items;
  for (const auto& item : tray.items) items.emplace_back(item->id(), item->label, item->enabled);
  // The update item starts disabled, labelled "Up to date".
  EXPECT_EQ(items, (decltype(items){{"show", "Open Larkspan", true},
                                    {"quick-add", "Quick add task   Ctrl+Alt+Space", true},
                                    {"sync", "Sync now", true},
                                    {"reload", "Reload", true},
                                    {"update", "Up to date", false},
                                    {"quit", "Quit", true}}));
  ASSERT_TRUE(tray.icon.has_value());
  EXPECT_EQ(tray.icon->tooltip, "Larkspan");
  EXPECT_FALSE(tray.icon->menu_on_left_click);
  EXPECT_EQ(static_cast<RecordingTray::Menu&>(*tray.icon->menu).items.size(), 6u);
  // The update item is also registered as UpdateItem state, so other code can find it by type.
  auto update = f.handle.find_state<UpdateItem>();
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->item->id(), "update");
}

TEST(SetupShell, ReturnsATrayFailureAsItsError) {
  for (std::string failing : {"item quit", "menu", "icon"}) {
    Fixture f;
    // Names the tray step the recording tray refuses; each of the three must turn into an error
    // with a message.
    f.runtime->recording_tray().failing = failing;
    auto set_up = setup_shell(f.handle, QUICK_ADD_HOTKEY);
    ASSERT_FALSE(set_up.ok()) << failing;
    EXPECT_FALSE(set_up.error().message.empty());
  }
}

struct FakeGuard final : SingleInstanceGuard {
  explicit FakeGuard(bool holds_lock) : holds(holds_lock) {}
  bool holds_instance_lock() const override { return holds; }
  bool holds;
};

// A crash leftover is a plain file named by a dot, the file's own name, a dot and exactly six
// letters or digits. For example, ".window-state.json" gives "..window-state.json.XyZ789". Five or
// seven characters, a hyphen, no leading dot, another file's name, or a folder are all kept.
struct DataFolderEntry {
  const char* name;
  bool folder;
  bool crash_leftover;
};

// The temporaries of the two files' durable writes, and names that only look like them.
const std::vector<DataFolderEntry> kDataFolder{
    {".reminders.json.a1B2c3", false, true},  {"..window-state.json.XyZ789", false, true},
    {"reminders.json", false, false},         {".window-state.json", false, false},
    {".reminders.json.a1B2c", false, false},  {".reminders.json.a1B2c3d", false, false},
    {".reminders.json.a1-2c3", false, false}, {"reminders.json.a1B2c3", false, false},
    {".notes.json.a1B2c3", false, false},     {".window-state.json.XyZ789", false, false},
    {".reminders.json.Dir123", true, false},
};

// Fills a fresh folder with every entry, points the data folder at it, registers the guard, runs
// setup, and returns the names still present in kDataFolder order.
std::vector<std::string> entries_left_after_setup(bool holds_lock) {
  testing::TempFolder data;
  for (const auto& entry : kDataFolder) {
    if (entry.folder) {
      std::filesystem::create_directory(data / entry.name);
    } else {
      testing::write_text(data / entry.name, "x");
    }
  }
  Fixture f;
  f.runtime->data_folder = data.path().string();
  // The guard is registered under the base type SingleInstanceGuard, not FakeGuard.
  f.handle.register_state(
      std::shared_ptr<SingleInstanceGuard>(std::make_shared<FakeGuard>(holds_lock)));
  EXPECT_TRUE(setup_shell(f.handle, QUICK_ADD_HOTKEY).ok());
  std::vector<std::string> left;
  for (const auto& entry : kDataFolder) {
    if (std::filesystem::exists(data / entry.name)) left.push_back(entry.name);
  }
  return left;
}

TEST(SetupShell, HoldingTheInstanceLockRemovesOnlyCrashLeftoversOfItsFiles) {
  std::vector<std::string> kept;
  for (const auto& entry : kDataFolder) {
    if (!entry.crash_leftover) kept.push_back(entry.name);
  }
  EXPECT_EQ(entries_left_after_setup(true), kept);
}

TEST(SetupShell, WithoutTheInstanceLockRemovesNothing) {
  std::vector<std::string> all;
  for (const auto& entry : kDataFolder) all.push_back(entry.name);
  EXPECT_EQ(entries_left_after_setup(false), all);
}

// EXPECT_EXIT runs setup in a child process, which must exit with code 101 and print a message
// naming the default window icon.
TEST(SetupShellDeathTest, StopsWithoutADefaultWindowIcon) {
  Fixture f;
  f.runtime->window_icon.reset();
  EXPECT_EXIT(static_cast<void>(setup_shell(f.handle, QUICK_ADD_HOTKEY)),
              ::testing::ExitedWithCode(101), "default window icon");
}

}  // namespace
}  // namespace larkspan
