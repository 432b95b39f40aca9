#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/tray_item.h"
#include "platform/window_icon.h"

namespace larkspan {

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
};

// The notification-area icon and its menu.
class TrayService {
 public:
  virtual ~TrayService() = default;
  virtual ErrorOr<std::shared_ptr<TrayItem>> create_item(const std::string& id,
                                                         const std::string& label,
                                                         bool enabled) = 0;
  virtual ErrorOr<std::shared_ptr<TrayMenu>> create_menu(
      std::vector<std::shared_ptr<TrayItem>> items) = 0;
  // The platform keeps the icon until the program ends.
  virtual std::optional<Error> build_icon(TrayIconSpec spec) = 0;
};

}  // namespace larkspan
