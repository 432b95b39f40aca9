#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/gtk/gobject_ptr.h"
#include "platform/shell_runtime.h"
#include "platform/tray/tray_service.h"

namespace larkspan {

// The notification-area icon as an XEmbed status icon, with a plain GTK menu of the tray items.
class TrayStatusIcon final : public TrayService {
 public:
  // `handle` gives the running application to the handlers when an event comes in.
  explicit TrayStatusIcon(std::function<ShellHandle()> handle) : handle_(std::move(handle)) {}
  ~TrayStatusIcon() override;

  Result<std::shared_ptr<TrayItem>> create_item(const std::string& id, const std::string& label,
                                                bool enabled) override;
  Result<std::shared_ptr<TrayMenu>> create_menu(
      std::vector<std::shared_ptr<TrayItem>> items) override;
  Result<void> build_icon(TrayIconSpec spec) override;

  // Takes the icon out of the notification area, on the UI thread.
  void remove_icon();

  void item_chosen(const std::string& id) const;

 private:
  static gboolean on_button(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  void open_menu(const GdkEventButton& event) const;

  std::function<ShellHandle()> handle_;
  TrayIconSpec spec_;
  GObjectPtr<GtkStatusIcon> icon_;
};

}  // namespace larkspan
