#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/tray/tray_item.h"
#include "platform/window_icon.h"

namespace larkspan {

class ShellHandle;

// A mouse event on the tray icon, as the platform reports it.
struct TrayIconEvent {
  enum class Kind { click, double_click, enter, move, leave };
  enum class Button { left, right, middle };
  enum class ButtonState { down, up };

  Kind kind = Kind::click;
  Button button = Button::left;
  ButtonState state = ButtonState::up;
};

// Called on the UI thread with the chosen item's id.
using TrayMenuHandler = std::function<void(const ShellHandle&, const std::string& id)>;
// Called on the UI thread for every mouse event on the icon.
using TrayClickHandler = std::function<void(const ShellHandle&, const TrayIconEvent&)>;

// A flat menu of tray items, in order, without separators.
class TrayMenu {
 public:
  virtual ~TrayMenu() = default;
};

// What the tray icon is built from.
struct TrayIconSpec {
  RgbaImage icon;
  std::string tooltip;
  std::shared_ptr<TrayMenu> menu;
  bool menu_on_left_click = false;
  TrayMenuHandler on_menu;
  TrayClickHandler on_click;
};

// The notification-area icon and its menu.
class TrayService {
 public:
  virtual ~TrayService() = default;
  virtual Result<std::shared_ptr<TrayItem>> create_item(const std::string& id,
                                                        const std::string& label, bool enabled) = 0;
  virtual Result<std::shared_ptr<TrayMenu>> create_menu(
      std::vector<std::shared_ptr<TrayItem>> items) = 0;
  // The platform keeps the icon until the program ends.
  virtual Result<void> build_icon(TrayIconSpec spec) = 0;
};

}  // namespace larkspan
