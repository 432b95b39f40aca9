#include "platform/window_state/window_state_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui_thread_check.h"

namespace larkspan {
namespace {

using Calls = std::vector<std::string>;

}  // namespace

void PrintTo(const WindowRecord& r, std::ostream* out) {
  *out << r.width << "x" << r.height << " at " << r.x << "," << r.y << " prev " << r.prev_x << ","
       << r.prev_y << (r.maximized ? " maximized" : "") << (r.visible ? " visible" : "")
       << (r.decorated ? " decorated" : "") << (r.fullscreen ? " fullscreen" : "");
}

namespace {

// The tests drive the table as the UI thread does.
class OnTheUiThread : public ::testing::Environment {
 public:
  void SetUp() override { mark_ui_thread(); }
};
[[maybe_unused]] const auto* const kOnTheUiThread =
    ::testing::AddGlobalTestEnvironment(new OnTheUiThread);

// Records every change; any change can be made to fail, and each can be reported back before
// the change returns, as a window system may do.
class FakeWindow final : public GeometryWindow {
 public:
  explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}

  const std::string& label() const override { return label_; }
  std::pair<std::uint32_t, std::uint32_t> inner_size() const override { return size; }
  std::pair<std::int32_t, std::int32_t> outer_position() const override { return position; }
  bool is_minimized() const override { return minimized; }
  bool is_maximized() const override { return maximized; }
  bool is_visible() const override { return visible; }
  bool is_decorated() const override { return true; }
  bool is_fullscreen() const override { return fullscreen; }
  // Two monitors side by side; the second is the larger, and each has a panel.
  std::vector<MonitorRect> monitors() const override {
    return {{0, 0, 1600, 1000}, {1600, 0, 1920, 1080}};
  }
  std::vector<MonitorRect> work_areas() const override {
    return {{0, 0, 1600, 970}, {1600, 30, 1920, 1050}};
  }

  Result<void> set_decorated(bool on) override { return call("decorated " + std::to_string(on)); }
  Result<void> move_to(std::int32_t x, std::int32_t y) override {
    return call("move " + std::to_string(x) + "," + std::to_string(y));
  }
  Result<void> resize(std::uint32_t w, std::uint32_t h) override {
    return call("resize " + std::to_string(w) + "x" + std::to_string(h));
  }
  Result<void> maximize() override { return call("maximize"); }
  Result<void> set_fullscreen(bool on) override { return call("fullscreen " + std::to_string(on)); }
  Result<void> show() override { return call("show"); }
  Result<void> focus() override { return call("focus"); }

  std::pair<std::uint32_t, std::uint32_t> size{800, 600};
  std::pair<std::int32_t, std::int32_t> position{10, 20};
  bool minimized = false;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = false;
  std::string failing;
  Calls calls;
  std::function<void(const std::string& call)> on_change;

 private:
  Result<void> call(const std::string& what) {
    calls.push_back(what);
    if (on_change) on_change(what);
    if (what.rfind(failing, 0) != 0 || failing.empty()) return {};
    return Error{what + " failed"};
  }
  std::string label_;
};

WindowRecord saved(std::int32_t x, bool maximized, bool visible) {
  return WindowRecord{1000, 700, x, 50, 30, 40, maximized, visible, false, false};
}

struct RestoreCase {
  const char* name;
  std::optional<WindowRecord> record;
  std::string failing;
  Calls calls;
};

void PrintTo(const RestoreCase& row, std::ostream* out) {
  *out << row.name;
}

class Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, AppliesTheRecordInOrder) {
  WindowStates states;
  if (GetParam().record) states["main"] = *GetParam().record;
  WindowStateTable table(states);
  FakeWindow window;
  window.failing = GetParam().failing;
  table.restore(window);
  EXPECT_EQ(window.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Restore,
    ::testing::Values(
        RestoreCase{"no_record", std::nullopt, "", Calls{"show", "focus"}},
        RestoreCase{"empty_record", WindowRecord{}, "", Calls{"show", "focus"}},
        RestoreCase{"visible", saved(100, false, true), "",
                    Calls{"decorated 0", "move 100,50", "resize 1000x700", "fullscreen 0", "show",
                          "focus"}},
        RestoreCase{"hidden_stays_hidden", saved(100, false, false), "",
                    Calls{"decorated 0", "move 100,50", "resize 1000x700", "fullscreen 0"}},
        RestoreCase{"maximized_placed_at_previous", saved(100, true, true), "",
                    Calls{"decorated 0", "move 30,40", "resize 1000x700", "maximize",
                          "fullscreen 0", "show", "focus"}},
        // Only the right edge reaches the monitor: that corner counts.
        RestoreCase{"corner_on_monitor", saved(-999, false, false), "",
                    Calls{"decorated 0", "move -999,50", "resize 1000x700", "fullscreen 0"}},
        RestoreCase{"off_every_monitor", saved(5000, false, false), "",
                    Calls{"decorated 0", "resize 1000x700", "fullscreen 0"}},
        // A monitor's right and bottom edges lie just outside it, as where a second monitor
        // was unplugged: a window starting there is on no monitor.
        RestoreCase{"left_edge_at_a_monitors_right_edge", saved(3520, false, false), "",
                    Calls{"decorated 0", "resize 1000x700", "fullscreen 0"}},
        RestoreCase{"top_edge_at_a_monitors_bottom_edge",
                    WindowRecord{1000, 700, 100, 1000, 0, 0, false, false, true, false}, "",
                    Calls{"decorated 1", "resize 1000x700", "fullscreen 0"}},
        RestoreCase{"failure_stops_the_rest", saved(100, false, true), "resize",
                    Calls{"decorated 0", "move 100,50", "resize 1000x700"}},
        // Fitted to the largest work area and moved wholly onto it.
        RestoreCase{"largest_size_fitted_and_moved_onto_the_largest_work_area",
                    WindowRecord{4294967295, 4294967295, 100, 50, 0, 0, false, true, true, false},
                    "",
                    Calls{"decorated 1", "move 1600,30", "resize 1920x1050", "fullscreen 0", "show",
                          "focus"}},
        // Only the width is fitted: the top stays where it fits.
        RestoreCase{"wide_moved_across_only",
                    WindowRecord{100500, 700, -100000, 50, 0, 0, false, false, true, false}, "",
                    Calls{"decorated 1", "move 1600,50", "resize 1920x700", "fullscreen 0"}},
        RestoreCase{
            "maximized_fitted_placed_at_its_moved_previous_place",
            WindowRecord{40000, 500, 0, 0, 2000, 700, true, false, true, false}, "",
            Calls{"decorated 1", "move 1600,580", "resize 1920x500", "maximize", "fullscreen 0"}},
        RestoreCase{"previous_place_kept_within_16_bits",
                    WindowRecord{1000, 700, 100, 50, 100000, -100000, true, false, true, false}, "",
                    Calls{"decorated 1", "move 32767,-32768", "resize 1000x700", "maximize",
                          "fullscreen 0"}},
        // No size to apply: the window keeps its default size and is still shown.
        RestoreCase{"zero_size_still_shown",
                    WindowRecord{0, 0, 100, 50, 0, 0, false, true, true, false}, "",
                    Calls{"decorated 1", "move 100,50", "fullscreen 0", "show", "focus"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WindowStateTable, SavesAnOversizedRecordFittedEvenWhenTheWindowReportsNoSize) {
  WindowStateTable table(
      {{"main", WindowRecord{40000, 500, 100, 50, 0, 0, true, true, true, false}}});
  FakeWindow window;
  table.restore(window);
  window.maximized = true;  // a maximized window's own size is never taken
  table.refresh(window);
  EXPECT_EQ(table.states().at("main").width, 1920u);
  EXPECT_EQ(table.states().at("main").height, 500u);
}

// The window of each case: shown at 200,150 with 900x700 inside, on a 1600x1000 screen.
WindowRecord normal_at(std::int32_t prev_x, std::int32_t prev_y, bool maximized = false,
                       bool fullscreen = false) {
  return WindowRecord{900, 700, 200, 150, prev_x, prev_y, maximized, true, true, fullscreen};
}

// What the window reports, and to which of the table's hooks, in the order it reports it.
using Step = std::function<void(FakeWindow&, WindowStateTable&)>;

Step move(std::int32_t x, std::int32_t y) {
  return [=](FakeWindow& window, WindowStateTable& table) {
    window.position = {x, y};
    table.moved(window);
  };
}
Step resize(std::uint32_t width, std::uint32_t height) {
  return [=](FakeWindow& window, WindowStateTable& table) {
    window.size = {width, height};
    table.resized(window);
  };
}
// A window manager's placement for a state: one move and resize.
Step place(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  return [=](FakeWindow& window, WindowStateTable& table) {
    move(x, y)(window, table);
    resize(width, height)(window, table);
  };
}
Step states(bool maximized, bool fullscreen) {
  return [=](FakeWindow& window, WindowStateTable& table) {
    window.maximized = maximized;
    window.fullscreen = fullscreen;
    table.states_changed(window);
  };
}
// Hidden, the window is withdrawn: it reports neither state, and the window manager's own idea
// of its normal geometry.
const Step kHide = [](FakeWindow& window, WindowStateTable& table) {
  window.visible = false;
  states(false, false)(window, table);
  place(200, 150, 900, 700)(window, table);
};
const Step kSettle = [](FakeWindow& window, WindowStateTable& table) { table.settled(window); };

struct RecordingCase {
  const char* name;
  WindowRecord start;
  std::vector<Step> steps;
  WindowRecord saved;
};

void PrintTo(const RecordingCase& row, std::ostream* out) {
  *out << row.name;
}

class Recording : public ::testing::TestWithParam<RecordingCase> {};

// Each case starts on a window restored from `start` and shown as it says, then ends as at a
// normal end, with a refresh.
TEST_P(Recording, SavesWhatTheUserLastSaw) {
  const RecordingCase& row = GetParam();
  WindowStateTable table({{"main", row.start}});
  FakeWindow window;
  window.position = {200, 150};
  window.size = {900, 700};
  table.restore(window);
  window.visible = true;
  states(row.start.maximized, row.start.fullscreen)(window, table);
  for (const Step& step : row.steps) step(window, table);
  table.refresh(window);
  EXPECT_EQ(table.states().at("main"), row.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Recording,
    ::testing::Values(
        RecordingCase{"a_settled_move_keeps_the_place_before_it",
                      normal_at(30, 40),
                      {move(300, 220), kSettle},
                      WindowRecord{900, 700, 300, 220, 200, 150, false, true, true, false}},
        RecordingCase{"a_move_is_recorded_at_the_end_before_it_settles",
                      normal_at(30, 40),
                      {move(300, 220)},
                      WindowRecord{900, 700, 300, 220, 200, 150, false, true, true, false}},
        RecordingCase{"a_settled_resize",
                      normal_at(30, 40),
                      {resize(1000, 650), kSettle},
                      WindowRecord{1000, 650, 200, 150, 30, 40, false, true, true, false}},
        RecordingCase{"a_move_to_the_recorded_place_is_no_move",
                      normal_at(30, 40),
                      {move(200, 150), kSettle},
                      normal_at(30, 40)},
        // icewm: the maximized geometry first, then the state.
        RecordingCase{"maximized_after_its_geometry",
                      normal_at(30, 40),
                      {place(0, 0, 1600, 955), states(true, false), kSettle},
                      normal_at(200, 150, true)},
        // openbox: the state first.
        RecordingCase{"maximized_before_its_geometry",
                      normal_at(30, 40),
                      {states(true, false), place(0, 0, 1600, 975), kSettle},
                      normal_at(200, 150, true)},
        RecordingCase{"full_screen_after_its_geometry",
                      normal_at(30, 40),
                      {place(0, 0, 1600, 1000), states(false, true), kSettle},
                      normal_at(200, 150, false, true)},
        RecordingCase{"full_screen_before_its_geometry",
                      normal_at(30, 40),
                      {states(false, true), place(0, 0, 1600, 1000), kSettle},
                      normal_at(200, 150, false, true)},
        // Seen at the end only, as when the state change was never reported.
        RecordingCase{"full_screen_at_the_end",
                      normal_at(30, 40),
                      {[](FakeWindow& window, WindowStateTable&) {
                        window.fullscreen = true;
                        window.position = {0, 0};
                        window.size = {1600, 1000};
                      }},
                      normal_at(200, 150, false, true)},
        RecordingCase{"moves_while_maximized_keep_the_normal_place",
                      normal_at(30, 40),
                      {states(true, false), place(0, 0, 1600, 975), kSettle, move(0, 25), kSettle},
                      normal_at(200, 150, true)},
        // Saved maximized, restored at its previous place and maximized there: the window
        // manager's move to 0,0 is the maximized window's.
        RecordingCase{"restored_maximized_then_placed_by_the_window_manager",
                      WindowRecord{900, 700, 0, 0, 200, 150, true, true, true, false},
                      {place(0, 0, 1600, 975), kSettle},
                      WindowRecord{900, 700, 0, 0, 200, 150, true, true, true, false}},
        RecordingCase{"restored_maximized_then_unmaximized",
                      normal_at(200, 150, true),
                      {states(false, false), place(200, 150, 900, 700), kSettle},
                      normal_at(200, 150)},
        RecordingCase{"hidden_while_maximized",
                      normal_at(30, 40),
                      {states(true, false), place(0, 0, 1600, 975), kHide},
                      WindowRecord{900, 700, 200, 150, 200, 150, true, false, true, false}},
        RecordingCase{"hidden_while_full_screen",
                      normal_at(30, 40),
                      {states(false, true), place(0, 0, 1600, 1000), kHide, kSettle},
                      WindowRecord{900, 700, 200, 150, 200, 150, false, false, true, true}},
        RecordingCase{"unmaximized_then_hidden",
                      normal_at(200, 150, true),
                      {states(false, false), kHide},
                      WindowRecord{900, 700, 200, 150, 200, 150, false, false, true, false}},
        RecordingCase{"a_hidden_windows_geometry_is_not_its_own",
                      normal_at(30, 40),
                      {kHide, place(5, 5, 400, 300), kSettle},
                      WindowRecord{900, 700, 200, 150, 30, 40, false, false, true, false}},
        RecordingCase{"a_minimized_windows_geometry_is_not_its_own",
                      normal_at(30, 40),
                      {[](FakeWindow& window, WindowStateTable&) { window.minimized = true; },
                       place(-32000, -32000, 160, 30), kSettle},
                      normal_at(30, 40)}),
    [](const auto& row) { return std::string(row.param.name); });

// The window sits where the window system first put it and reports that place and size on
// every change the restore makes; none of it may reach the saved record.
TEST(WindowStateTable, IgnoresWhatItsRestoreReportsAndRecordsWhatFollows) {
  WindowStateTable table({{"main", saved(100, false, true)}});
  FakeWindow window;
  window.position = {5, 6};
  window.size = {640, 480};
  window.visible = true;
  window.on_change = [&](const std::string&) {
    table.moved(window);
    table.resized(window);
    table.states_changed(window);
  };
  table.restore(window);
  table.settled(window);
  EXPECT_EQ(table.states().at("main"), saved(100, false, true));

  window.on_change = nullptr;
  table.moved(window);
  table.resized(window);
  table.settled(window);
  EXPECT_EQ(table.states().at("main"),
            (WindowRecord{640, 480, 5, 6, 100, 50, false, true, false, false}));
}

// Showing the first window creates a second one, restored inside the first one's restore: the
// first window's later steps are still the restore's own.
TEST(WindowStateTable, IgnoresWhatANestedRestoreAndItsOuterRestoreReport) {
  WindowStateTable table({{"main", saved(100, false, true)}, {"second", saved(200, false, false)}});
  FakeWindow main;
  FakeWindow second("second");
  for (FakeWindow* window : {&main, &second}) {
    window->position = {5, 6};
    window->visible = true;
    window->on_change = [&table, window](const std::string&) {
      table.moved(*window);
      table.resized(*window);
      table.settled(*window);
    };
  }
  auto report_main = main.on_change;
  main.on_change = [&](const std::string& call) {
    if (call == "show") table.restore(second);
    report_main(call);
  };
  table.restore(main);
  EXPECT_EQ(main.calls.back(), "focus");
  EXPECT_EQ(second.calls.back(), "fullscreen 0");
  EXPECT_EQ(table.states(), (WindowStates{{"main", saved(100, false, true)},
                                          {"second", saved(200, false, false)}}));
}

TEST(WindowStateTable, RefreshKeepsSizeOfZeroAndGeometryWhileMaximized) {
  WindowStateTable table;
  FakeWindow window;
  table.restore(window);
  window.size = {0, 300};
  window.position = {1, 2};
  window.visible = true;
  table.refresh(window);
  EXPECT_EQ(table.states().at("main"),
            (WindowRecord{800, 600, 1, 2, 0, 0, false, true, true, false}));
  window.maximized = true;
  window.size = {1600, 1000};
  window.position = {0, 0};
  table.refresh(window);
  EXPECT_EQ(table.states().at("main"),
            (WindowRecord{800, 600, 1, 2, 1, 2, true, true, true, false}));
}

// Closed while maximized, the window is hidden; the window system then reports it at no place
// and no longer maximized, and the end of the program refreshes it once more.
TEST(WindowStateTable, RefreshOfAHiddenWindowKeepsWhatItWasWhenShown) {
  WindowStateTable table(
      {{"main", WindowRecord{1000, 700, 0, 0, 100, 50, false, true, true, false}}});
  FakeWindow window;
  table.restore(window);
  window.maximized = true;
  window.visible = true;
  table.refresh(window);
  window.maximized = false;
  window.visible = false;
  window.position = {0, 0};
  window.size = {1, 1};
  table.refresh(window);
  EXPECT_EQ(table.states().at("main"),
            (WindowRecord{1000, 700, 0, 0, 0, 0, true, false, true, false}));
}

}  // namespace
}  // namespace larkspan
