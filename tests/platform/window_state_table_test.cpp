#include "platform/window_state/window_state_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui_thread_check.h"

namespace larkspan {
namespace {

using Calls = std::vector<std::string>;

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
  bool is_fullscreen() const override { return false; }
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

TEST(WindowStateTable, RecordsMovesAndResizesButNotWhenMinimizedOrMaximized) {
  WindowStateTable table;
  FakeWindow window;
  table.restore(window);
  window.position = {70, 80};
  table.moved(window);
  window.size = {900, 500};
  table.resized(window);
  window.maximized = true;
  window.size = {1600, 1000};
  table.resized(window);
  window.minimized = true;
  window.position = {-32000, -32000};
  table.moved(window);
  EXPECT_EQ(table.states().at("main"),
            (WindowRecord{900, 500, 70, 80, 10, 20, false, false, true, false}));
}

// The window sits where the window system first put it and reports that place and size on
// every change the restore makes; none of it may reach the saved record.
TEST(WindowStateTable, IgnoresWhatItsRestoreReportsAndRecordsWhatFollows) {
  WindowStateTable table({{"main", saved(100, false, true)}});
  FakeWindow window;
  window.position = {5, 6};
  window.size = {640, 480};
  window.on_change = [&](const std::string&) {
    table.moved(window);
    table.resized(window);
  };
  table.restore(window);
  EXPECT_EQ(table.states().at("main"), saved(100, false, true));

  window.on_change = nullptr;
  table.moved(window);
  table.resized(window);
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
    window->on_change = [&table, window](const std::string&) {
      table.moved(*window);
      table.resized(*window);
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
            (WindowRecord{800, 600, 1, 2, 0, 0, true, true, true, false}));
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
            (WindowRecord{1000, 700, 0, 0, 100, 50, true, false, true, false}));
}

}  // namespace
}  // namespace larkspan
