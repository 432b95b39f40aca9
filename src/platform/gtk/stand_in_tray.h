#pragma once

#include "platform/tray_service.h"

namespace larkspan {

// Keeps the tray's items and menu but shows no icon: the notification-area icon comes with
// the desktop services.
class StandInTray final : public TrayService {
 public:
  ErrorOr<std::shared_ptr<TrayItem>> create_item(const std::string& id, const std::string& label,
                                                 bool enabled) override;
  ErrorOr<std::shared_ptr<TrayMenu>> create_menu(
      std::vector<std::shared_ptr<TrayItem>> items) override;
  std::optional<Error> build_icon(TrayIconSpec spec) override;

 private:
  std::shared_ptr<TrayMenu> menu_;
};

}  // namespace larkspan
