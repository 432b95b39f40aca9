#include "updates/update_task.h"

#include <memory>

#include "shell/update_item.h"
#include "updates/pending_update.h"
#include "updates/update_check.h"
#include "updates/update_download.h"

namespace larkspan {

void spawn_update_check(const ShellHandle& shell) {
  ShellHandle clone = shell;
  shell->spawn_task([clone]() { update_task(clone); });
}

void update_task(ShellHandle shell) {
  const auto service = UpdateService::create(shell);
  if (!service.ok()) return;
  auto found = check_for_update(service.value());
  if (!found.ok() || !found.value()) return;
  UpdateRelease release = std::move(*found.value());
  const std::string version = release.version;

  auto package = download_update(
      release, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
  if (!package.ok()) return;

  shell->show_notice(DesktopNotice{
      "Update ready",
      "Version " + version +
          " will install when you choose \u201CRestart to update\u201D in the tray."});
  shell.register_state(
      std::make_shared<PendingUpdate>(std::move(release), std::move(package.value())));

  const auto update_item = shell.find_state<UpdateItem>();
  if (!update_item || !update_item->item) return;
  (void)update_item->item->set_label("Restart to update (" + version + ")");
  (void)update_item->item->set_enabled(true);
}

}  // namespace larkspan
