#include "app/setup_shell.h"

#include <array>
#include <string_view>

#include "base/fatal.h"
#include "config/identity.h"
#include "platform/durable_file.h"
#include "platform/login_start/login_launcher.h"
#include "platform/single_instance/single_instance.h"
#include "platform/ui_thread_check.h"
#include "platform/window_state/window_state_keeper.h"
#include "reminders/scheduler.h"
#include "reminders/scheduler_thread.h"
#include "shell/main_window.h"
#include "shell/tray_menu.h"
#include "shell/update_item.h"
#include "updates/update_task.h"

namespace larkspan {
namespace {

struct TrayRow {
  std::string_view id;
  std::string_view label;
  bool enabled;
};

constexpr std::array<TrayRow, 6> kTrayRows{{
    {"show", "Open Larkspan", true},
    {"quick-add", "Quick add task   Ctrl+Alt+Space", true},
    {"sync", "Sync now", true},
    {"reload", "Reload", true},
    {"update", "Up to date", false},
    {"quit", "Quit", true},
}};

template <class Service>
std::shared_ptr<Service> required_service(const ShellHandle& handle) {
  auto service = handle.find_state<Service>();
  if (service == nullptr) fatal_stop("a desktop service the setup needs is not registered");
  return service;
}

constexpr std::string_view kRemindersFileName = "reminders.json";

std::string reminders_path(const ShellHandle& handle) {
  return handle->data_dir().value_or(".") + "/" + std::string(kRemindersFileName);
}

// A kill in the middle of a durable write leaves its temporary file behind. Only the instance
// that holds the lock may clear them: no other process of ours is writing there then.
void remove_crash_leftovers(const ShellHandle& handle) {
  auto guard = handle.find_state<SingleInstanceGuard>();
  auto folder = handle->data_dir();
  if (guard == nullptr || !guard->holds_instance_lock() || !folder) return;
  for (std::string_view name : {kRemindersFileName, kWindowStateFileName}) {
    remove_durable_write_leftovers(*folder, name);
  }
}

// Items, menu, the shared `update` item, then the icon.
Result<void> build_tray(const ShellHandle& handle) {
  TrayService& tray = handle->tray();
  std::vector<std::shared_ptr<TrayItem>> items;
  for (const auto& row : kTrayRows) {
    auto item = tray.create_item(std::string(row.id), std::string(row.label), row.enabled);
    if (!item) return item.error();
    items.push_back(std::move(item).value());
  }
  std::shared_ptr<TrayItem> update = items[4];
  auto menu = tray.create_menu(std::move(items));
  if (!menu) return menu.error();
  handle.register_state(std::make_shared<UpdateItem>(UpdateItem{update}));

  auto icon = handle->default_window_icon();
  if (!icon) fatal_stop("the program carries no default window icon for the tray");
  return tray.build_icon(TrayIconSpec{std::move(*icon), std::string(kProductName),
                                      std::move(menu).value(), false, &handle_tray_menu,
                                      &handle_tray_click});
}

}  // namespace

bool started_minimized(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--minimized") return true;
  }
  return false;
}

Result<void> setup_shell(const ShellHandle& handle, const Hotkey& quick_add_hotkey) {
  assert_ui_thread();
  // Start at login is a convenience: the shell runs the same without it.
  ignore_failure(required_service<LoginLauncher>(handle)->enable());
  remove_crash_leftovers(handle);
  handle.register_state(Scheduler::load(reminders_path(handle)));
  start_scheduler(handle);
  // Another program may hold the shortcut; the tray's quick add still reaches the page.
  ignore_failure(required_service<HotkeyService>(handle)->register_hotkey(quick_add_hotkey));
  if (!started_minimized(handle->process_args())) show_main_window(handle);
  if (auto built = build_tray(handle); !built) return built;
  spawn_update_check(handle, &offer_update_in_tray);
  return {};
}

}  // namespace larkspan
