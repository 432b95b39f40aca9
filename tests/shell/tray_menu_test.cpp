/*
 * Checks handle_tray_menu and handle_tray_click through the runtime log. Menu ids are matched
 * exactly. show, quick-add and sync show the window, and the last two then emit their event.
 * reload runs location.reload() in the window before showing it, and quit exits with code 0.
 * update with nothing pending, unknown ids, other case and the empty id do nothing. Only a single
 * left click, on release, shows the window.
 */
#include "shell/tray_menu.h"

#include <gtest/gtest.h>

#include "support/in_memory_runtime.h"

namespace larkspan {
namespace {

using testing::InMemoryRuntime;
using Calls = std::vector<std::string>;
using Event = TrayIconEvent;

// The three steps that showing the main window logs, in order.
const Calls kShow{"main.unminimize", "main.show", "main.focus"};

// Takes its list by value, so kShow is left unchanged for the other rows.
Calls then(Calls calls, const std::string& last) {
  calls.push_back(last);
  return calls;
}

struct Fixture {
  std::shared_ptr<InMemoryRuntime> runtime = std::make_shared<InMemoryRuntime>();
  ShellHandle handle{runtime};
  // Every Fixture starts with a window labelled "main", so showing has a target.
  std::shared_ptr<testing::RecordingWindow> main = runtime->add_window("main");
};

struct MenuCase {
  const char* name;
  std::string id;
  Calls calls;
};

class HandleTrayMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(HandleTrayMenu, CarriesOutTheItemsAction) {
  Fixture f;
  handle_tray_menu(f.handle, GetParam().id);
  EXPECT_EQ(f.runtime->calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Items, HandleTrayMenu,
    ::testing::Values(MenuCase{"show", "show", kShow},
                      MenuCase{"quick_add", "quick-add", then(kShow, "event quick-add null")},
                      MenuCase{"sync", "sync", then(kShow, "event sync-now null")},
                      MenuCase{"reload", "reload",
                               Calls{"main.run_script location.reload()", "main.unminimize",
                                     "main.show", "main.focus"}},
                      MenuCase{"update_with_nothing_pending", "update", Calls{}},
                      MenuCase{"quit", "quit", Calls{"exit 0"}},
                      MenuCase{"unknown", "open", Calls{}},
                      MenuCase{"case_differs", "Quit", Calls{}}, MenuCase{"empty", "", Calls{}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HandleTrayMenuFailures, ReloadShowsTheWindowEvenWhenTheScriptFails) {
  Fixture f;
  // Failing matches by prefix, so "run_script" fails the logged "run_script location.reload()".
  f.main->failing = {"run_script"};
  handle_tray_menu(f.handle, "reload");
  EXPECT_EQ(f.runtime->calls(), (Calls{"main.run_script location.reload()", "main.unminimize",
                                       "main.show", "main.focus"}));
}

TEST(HandleTrayMenuFailures, SyncEmitsEvenWithoutWindowMain) {
  auto runtime = std::make_shared<InMemoryRuntime>();
  // With no window, reload logs nothing at all, while sync still emits sync-now.
  handle_tray_menu(ShellHandle(runtime), "sync");
  handle_tray_menu(ShellHandle(runtime), "reload");
  EXPECT_EQ(runtime->calls(), (Calls{"event sync-now null"}));
}

struct ClickCase {
  const char* name;
  Event event;
  bool shows;
};

class HandleTrayClick : public ::testing::TestWithParam<ClickCase> {};

// Each row other than left_up differs from it in kind, button or state.
TEST_P(HandleTrayClick, OnlyALeftReleaseShowsTheWindow) {
  Fixture f;
  handle_tray_click(f.handle, GetParam().event);
  EXPECT_EQ(f.runtime->calls(), GetParam().shows ? kShow : Calls{});
}

INSTANTIATE_TEST_SUITE_P(
    Events, HandleTrayClick,
    ::testing::Values(
        ClickCase{
            "left_up", {Event::Kind::click, Event::Button::left, Event::ButtonState::up}, true},
        ClickCase{"left_down",
                  {Event::Kind::click, Event::Button::left, Event::ButtonState::down},
                  false},
        ClickCase{
            "right_up", {Event::Kind::click, Event::Button::right, Event::ButtonState::up}, false},
        ClickCase{"middle_up",
                  {Event::Kind::click, Event::Button::middle, Event::ButtonState::up},
                  false},
        ClickCase{"left_double",
                  {Event::Kind::double_click, Event::Button::left, Event::ButtonState::up},
                  false},
        ClickCase{
            "enter", {Event::Kind::enter, Event::Button::left, Event::ButtonState::up}, false},
        ClickCase{
            "leave", {Event::Kind::leave, Event::Button::left, Event::ButtonState::up}, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
