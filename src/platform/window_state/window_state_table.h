#pragma once

#include <cstdint>
#include <map>
#include <optional>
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
//
// Only a shown window's own size and place are recorded: not those of a hidden, minimized,
// maximized or full-screen one. A window manager may report the size and place it gives a
// maximized or full-screen window just before the state itself, so a move or resize is held
// back until the window's geometry has settled, and dropped when such a state follows it.
class WindowStateTable {
 public:
  explicit WindowStateTable(WindowStates states = {}) : states_(std::move(states)) {}

  // Applies the saved record, or with none records the window as it is and shows it.
  void restore(GeometryWindow& window);
  void moved(const GeometryWindow& window);
  void resized(const GeometryWindow& window);
  // No move or resize has followed for a while: the last ones held back are recorded.
  void settled(const GeometryWindow& window);
  // The window's maximized or full-screen state changed while it is shown. A hidden window is
  // withdrawn from the window system, which then reports it neither: it keeps what it was when
  // last shown, whatever way it was hidden.
  void states_changed(const GeometryWindow& window);
  // A close request, or the end of the program: the whole record follows a shown window; of a
  // hidden one only the visibility.
  void refresh(const GeometryWindow& window);
  WindowStates states() const;

 private:
  // A move or resize not yet recorded.
  struct HeldGeometry {
    std::optional<std::pair<std::int32_t, std::int32_t>> position;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  };

  void apply(GeometryWindow& window, const WindowRecord& record);
  void take_states(WindowRecord& record, const GeometryWindow& window);
  void record_held(const std::string& label, WindowRecord& record);
  HeldGeometry* held_for(const GeometryWindow& window);

  bool restoring_ = false;
  WindowStates states_;
  std::map<std::string, HeldGeometry, std::less<>> held_;
};

}  // namespace larkspan
