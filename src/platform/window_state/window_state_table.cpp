#include "platform/window_state/window_state_table.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/ui_thread_check.h"

namespace larkspan {
namespace {

// X11 keeps window positions in 16 bits: a place outside wraps to the other side.
std::int32_t within_16_bits(std::int32_t coordinate) {
  return std::clamp<std::int32_t>(coordinate, std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max());
}

std::int64_t area(const MonitorRect& rect) {
  return std::int64_t{rect.width} * rect.height;
}

bool corner_on(std::int64_t x, std::int64_t y, const MonitorRect& m) {
  return x >= m.x && x < std::int64_t{m.x} + m.width && y >= m.y &&
         y < std::int64_t{m.y} + m.height;
}

// The start nearest to `start` at which `length` lies within the area; the length fits in it.
std::int32_t start_within(std::int32_t start, std::uint32_t length, std::int32_t area_start,
                          std::int32_t area_length) {
  std::int64_t last =
      std::max<std::int64_t>(area_start, std::int64_t{area_start} + area_length - length);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(start, area_start, last));
}

WindowRecord record_of(const GeometryWindow& window) {
  auto [width, height] = window.inner_size();
  auto [x, y] = window.outer_position();
  return WindowRecord{width,
                      height,
                      x,
                      y,
                      0,
                      0,
                      window.is_maximized(),
                      window.is_visible(),
                      window.is_decorated(),
                      window.is_fullscreen()};
}

// A window's size and place are its own only while it is shown and the window manager does not
// set them for a state.
bool shows_its_own_geometry(const GeometryWindow& window) {
  return window.is_visible() && !window.is_minimized() && !window.is_maximized() &&
         !window.is_fullscreen();
}

}  // namespace

bool placed_on_a_monitor(const WindowRecord& record, const std::vector<MonitorRect>& monitors) {
  std::int64_t left = record.x;
  std::int64_t top = record.y;
  std::int64_t right = left + record.width;
  std::int64_t bottom = top + record.height;
  for (const auto& monitor : monitors) {
    if (corner_on(left, top, monitor) || corner_on(right, top, monitor) ||
        corner_on(left, bottom, monitor) || corner_on(right, bottom, monitor)) {
      return true;
    }
  }
  return false;
}

WindowRecord fitted_to(const WindowRecord& record, const std::vector<MonitorRect>& work_areas) {
  auto largest = std::max_element(work_areas.begin(), work_areas.end(),
                                  [](const auto& a, const auto& b) { return area(a) < area(b); });
  if (largest == work_areas.end()) return record;
  WindowRecord fitted = record;
  fitted.width = std::min<std::uint32_t>(record.width, std::max(largest->width, 0));
  fitted.height = std::min<std::uint32_t>(record.height, std::max(largest->height, 0));
  if (fitted.width == record.width && fitted.height == record.height) return fitted;
  // Made smaller to fit the work area, the window is also moved into it: kept where it was, it
  // would run past the screen.
  fitted.x = start_within(record.x, fitted.width, largest->x, largest->width);
  fitted.y = start_within(record.y, fitted.height, largest->y, largest->height);
  fitted.prev_x = start_within(record.prev_x, fitted.width, largest->x, largest->width);
  fitted.prev_y = start_within(record.prev_y, fitted.height, largest->y, largest->height);
  return fitted;
}

void WindowStateTable::restore(GeometryWindow& window) {
  assert_ui_thread();
  // Showing one window may create another, whose restore then runs inside this one: only the
  // outermost restore lets recording start again.
  bool restoring_before = std::exchange(restoring_, true);
  std::optional<WindowRecord> saved;
  auto it = states_.find(window.label());
  if (it != states_.end() && !is_empty_record(it->second)) {
    // Kept fitted, so that an oversized record is not saved back even if the window never
    // reports a size of its own.
    it->second = fitted_to(it->second, window.work_areas());
    saved = it->second;
  }
  if (!saved) states_[window.label()] = record_of(window);
  if (saved) {
    apply(window, *saved);
  } else if (window.show()) {
    // Focus is the last step: nothing follows that a failure could stop.
    ignore_failure(window.focus());
  }
  restoring_ = restoring_before;
}

// Each step stops the restore when it fails; what was applied stays. A size of zero cannot be
// applied and is skipped: the window keeps its default size, and the rest still follows.
void WindowStateTable::apply(GeometryWindow& window, const WindowRecord& record) {
  if (!window.set_decorated(record.decorated)) return;
  if (placed_on_a_monitor(record, window.monitors())) {
    Result<void> moved_there =
        record.maximized
            ? window.move_to(within_16_bits(record.prev_x), within_16_bits(record.prev_y))
            : window.move_to(within_16_bits(record.x), within_16_bits(record.y));
    if (!moved_there) return;
  }
  bool has_size = record.width != 0 && record.height != 0;
  if (has_size && !window.resize(record.width, record.height)) return;
  if (record.maximized && !window.maximize()) return;
  if (!window.set_fullscreen(record.fullscreen)) return;
  if (record.visible && window.show()) ignore_failure(window.focus());  // the last step
}

WindowStateTable::HeldGeometry* WindowStateTable::held_for(const GeometryWindow& window) {
  if (restoring_ || !shows_its_own_geometry(window)) return nullptr;
  if (!states_.contains(window.label())) return nullptr;
  return &held_[window.label()];
}

void WindowStateTable::moved(const GeometryWindow& window) {
  assert_ui_thread();
  if (auto* held = held_for(window)) held->position = window.outer_position();
}

void WindowStateTable::resized(const GeometryWindow& window) {
  assert_ui_thread();
  if (auto* held = held_for(window)) held->size = window.inner_size();
}

void WindowStateTable::settled(const GeometryWindow& window) {
  assert_ui_thread();
  auto it = states_.find(window.label());
  if (it != states_.end()) record_held(it->first, it->second);
}

void WindowStateTable::record_held(const std::string& label, WindowRecord& record) {
  auto held = held_.extract(label);
  if (held.empty()) return;
  // A move to where the window already is recorded to be is none: the place before it stays.
  if (auto position = held.mapped().position;
      position && *position != std::pair{record.x, record.y}) {
    record.prev_x = record.x;
    record.prev_y = record.y;
    std::tie(record.x, record.y) = *position;
  }
  if (auto size = held.mapped().size) std::tie(record.width, record.height) = *size;
}

void WindowStateTable::states_changed(const GeometryWindow& window) {
  assert_ui_thread();
  if (restoring_ || !window.is_visible()) return;
  auto it = states_.find(window.label());
  if (it != states_.end()) take_states(it->second, window);
}

void WindowStateTable::take_states(WindowRecord& record, const GeometryWindow& window) {
  bool was_placed_by_its_state = record.maximized || record.fullscreen;
  record.maximized = window.is_maximized();
  record.fullscreen = window.is_fullscreen();
  if (!record.maximized && !record.fullscreen) return;
  // What was held back is the size and place the window manager gives the new state.
  held_.erase(window.label());
  // A maximized record is restored at its previous place: the normal place the window had,
  // which later moves of the maximized or full-screen window leave alone.
  if (!was_placed_by_its_state) {
    record.prev_x = record.x;
    record.prev_y = record.y;
  }
}

void WindowStateTable::refresh(const GeometryWindow& window) {
  assert_ui_thread();
  auto it = states_.find(window.label());
  if (it == states_.end()) return;
  WindowRecord& record = it->second;
  record.visible = window.is_visible();
  if (record.visible) take_states(record, window);
  record_held(it->first, record);
  if (!record.visible) return;
  record.decorated = window.is_decorated();
  if (!shows_its_own_geometry(window)) return;
  auto [width, height] = window.inner_size();
  if (width != 0 && height != 0) {
    record.width = width;
    record.height = height;
  }
  std::tie(record.x, record.y) = window.outer_position();
}

WindowStates WindowStateTable::states() const {
  assert_ui_thread();
  return states_;
}

}  // namespace larkspan
