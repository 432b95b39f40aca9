#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/window_state/window_state.h"

namespace larkspan {

struct MonitorRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// What the keeper reads and changes of one window, in physical pixels. Each change reports
// whether it was carried out.
class GeometryWindow {
 public:
  virtual ~GeometryWindow() = default;
  virtual const std::string& label() const = 0;
  virtual std::pair<std::uint32_t, std::uint32_t> inner_size() const = 0;
  virtual std::pair<std::int32_t, std::int32_t> outer_position() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual std::vector<MonitorRect> monitors() const = 0;
  // Each monitor's area less the panels and docks that stay on it.
  virtual std::vector<MonitorRect> work_areas() const = 0;

  virtual Result<void> set_decorated(bool decorated) = 0;
  virtual Result<void> move_to(std::int32_t x, std::int32_t y) = 0;
  virtual Result<void> resize(std::uint32_t width, std::uint32_t height) = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> set_fullscreen(bool fullscreen) = 0;
  virtual Result<void> show() = 0;
  virtual Result<void> focus() = 0;
};

// True when a corner of the saved rectangle lies on one of the monitors.
bool placed_on_a_monitor(const WindowRecord& record, const std::vector<MonitorRect>& monitors);

// The record with its size no larger than the largest work area, so that a window restored
// from it fits on a monitor; a record made smaller is also placed wholly on that work area.
// Unchanged when no work area is known.
WindowRecord fitted_to(const WindowRecord& record, const std::vector<MonitorRect>& work_areas);

// The keeper's table of records, shared by its hooks on the UI thread; the events a restore
// causes itself are not recorded, even when the window reports them before its call returns.
class WindowStateTable {
 public:
  explicit WindowStateTable(WindowStates states = {}) : states_(std::move(states)) {}

  // Applies the saved record, or with none records the window as it is and shows it.
  void restore(GeometryWindow& window);
  void moved(const GeometryWindow& window);
  void resized(const GeometryWindow& window);
  // A close request, or the end of the program: the whole record follows a shown window; of a
  // hidden one only the visibility.
  void refresh(const GeometryWindow& window);
  WindowStates states() const;

 private:
  void apply(GeometryWindow& window, const WindowRecord& record);
  static void refresh_record(WindowRecord& record, const GeometryWindow& window);

  bool restoring_ = false;
  WindowStates states_;
};

}  // namespace larkspan
