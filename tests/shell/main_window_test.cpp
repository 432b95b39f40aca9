/*
 * Checks the window helpers against an InMemoryRuntime that logs each window operation as
 * "label.operation" and each event as "event name payload". Showing means unminimize, show and
 * focus on the window labelled exactly "main", each asked for even when an earlier one fails. A
 * close request is turned into a hide. A second launch and the quick-add hotkey both show the
 * window, and the hotkey then emits quick-add.
 */
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include "shell/quick_add.h"
#include "support/in_memory_runtime.h"

namespace larkspan {
namespace {

using testing::InMemoryRuntime;
using Calls = std::vector<std::string>;

// Each test builds a fresh runtime, so its log starts empty; the handle shares it.
struct Fixture {
  std::shared_ptr<InMemoryRuntime> runtime = std::make_shared<InMemoryRuntime>();
  ShellHandle handle{runtime};
};

TEST(ShowMainWindow, AsksForEveryStepInOrderWhateverFails) {
  // The empty name makes nothing fail. Each other pass makes one step fail, and that must not stop
  // the later steps.
  for (std::string failing : {"", "unminimize", "show", "focus"}) {
    SCOPED_TRACE("failing: " + failing);
    Fixture f;
    auto window = f.runtime->add_window("main");
    if (!failing.empty()) window->failing = {failing};
    // "Main" differs only in case and must be ignored.
    f.runtime->add_window("Main");
    show_main_window(f.handle);
    EXPECT_EQ(f.runtime->calls(), (Calls{"main.unminimize", "main.show", "main.focus"}));
  }
}

TEST(ShowMainWindow, DoesNothingWithoutWindowMain) {
  Fixture f;
  f.runtime->add_window("Main");
  show_main_window(f.handle);
  EXPECT_TRUE(f.runtime->calls().empty());
}

TEST(HideOnClose, HidesAndCancelsEveryCloseRequestOnly) {
  Fixture f;
  auto window = f.runtime->add_window("other");
  window->failing = {"hide"};
  WindowEvent close(WindowEvent::Kind::close_requested);
  // The hide fails, yet the close is still cancelled.
  hide_on_close(*window, close);
  EXPECT_TRUE(close.close_cancelled());
  for (auto kind : {WindowEvent::Kind::focus_changed, WindowEvent::Kind::resized}) {
    WindowEvent event(kind);
    hide_on_close(*window, event);
    EXPECT_FALSE(event.close_cancelled());
  }
  EXPECT_EQ(f.runtime->calls(), (Calls{"other.hide"}));
}

TEST(HandleSecondInstance, ShowsTheWindowAndIgnoresTheArguments) {
  Fixture f;
  f.runtime->add_window("main");
  handle_second_instance(f.handle, {"larkspan", "--minimized"}, "/tmp");
  EXPECT_EQ(f.runtime->calls(), (Calls{"main.unminimize", "main.show", "main.focus"}));
}

TEST(HandleShortcut, OnlyAPressOfTheQuickAddHotkeyShowsAndEmits) {
  const Calls quick_add_calls{"main.unminimize", "main.show", "main.focus", "event quick-add null"};
  struct Case {
    const char* name;
    Hotkey fired;
    HotkeyState state;
    Calls expected;
  };
  // Only a press of a hotkey equal to QUICK_ADD_HOTKEY acts; a release or any other hotkey leaves
  // the log empty.
  const Case cases[] = {
      {"press", QUICK_ADD_HOTKEY, HotkeyState::pressed, quick_add_calls},
      {"release", QUICK_ADD_HOTKEY, HotkeyState::released, {}},
      {"ctrl+shift+space", {0x208, 0x208003E, 62}, HotkeyState::pressed, {}},
      {"same id, other key", {0x9, 0x9003E, 63}, HotkeyState::pressed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.runtime->add_window("main");
    handle_shortcut(QUICK_ADD_HOTKEY, f.handle, c.fired, c.state);
    EXPECT_EQ(f.runtime->calls(), c.expected);
  }
}

TEST(QuickAdd, EmitsEvenWithoutAWindow) {
  Fixture f;
  quick_add(f.handle);
  EXPECT_EQ(f.runtime->calls(), (Calls{"event quick-add null"}));
}

}  // namespace
}  // namespace larkspan
