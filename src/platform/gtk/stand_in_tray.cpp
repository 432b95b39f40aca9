/*
 * Gives the tray service objects that only hold what they are given: create_item makes an item
 * keeping its id, label and enabled flag, create_menu makes a menu keeping its items, and
 * build_icon keeps the spec's menu in the tray and shows nothing. Every call succeeds.
 */
#include "platform/gtk/stand_in_tray.h"

#include <mutex>

namespace larkspan {
namespace {

class HeldItem final : public TrayItem {
 public:
  HeldItem(std::string id, std::string label, bool enabled)
      : id_(std::move(id)), label_(std::move(label)), enabled_(enabled) {}
  const std::string& id() const override { return id_; }
  // Reports success every time, as set_enabled does.
  bool set_label(const std::string& label) override {
    std::lock_guard lock(mutex_);
    label_ = label;
    return true;
  }
  bool set_enabled(bool enabled) override {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
    return true;
  }

 private:
  std::string id_;
  std::mutex mutex_;
  std::string label_;
  bool enabled_;
};

class HeldMenu final : public TrayMenu {
 public:
  explicit HeldMenu(std::vector<std::shared_ptr<TrayItem>> items) : items_(std::move(items)) {}

 private:
  std::vector<std::shared_ptr<TrayItem>> items_;
};

}  // namespace

ErrorOr<std::shared_ptr<TrayItem>> StandInTray::create_item(const std::string& id,
                                                            const std::string& label,
                                                            bool enabled) {
  return std::make_shared<HeldItem>(id, label, enabled);
}

ErrorOr<std::shared_ptr<TrayMenu>> StandInTray::create_menu(
    std::vector<std::shared_ptr<TrayItem>> items) {
  return std::make_shared<HeldMenu>(std::move(items));
}

// The tray's reference keeps the menu and its items alive; a later call replaces it.
std::optional<Error> StandInTray::build_icon(TrayIconSpec spec) {
  menu_ = std::move(spec.menu);
  return std::nullopt;
}

}  // namespace larkspan
