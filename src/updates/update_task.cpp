#include "updates/update_task.h"

#include <memory>
#include <optional>

#include "updates/pending_update.h"
#include "updates/update_check.h"
#include "updates/update_download.h"

namespace larkspan {
namespace {

// The newer release with its verified package; nothing when there is no newer release.
Result<std::optional<PendingUpdate::Contents>> fetch_update(const ShellHandle& shell) {
  auto service = UpdateService::create(shell);
  if (!service) return service.error();
  auto found = check_for_update(service.value());
  if (!found) return found.error();
  if (!found.value()) return std::optional<PendingUpdate::Contents>();
  UpdateRelease release = std::move(*found.value());
  auto package = download_update(
      release, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
  if (!package) return package.error();
  return std::optional(PendingUpdate::Contents{std::move(release), std::move(package).value()});
}

}  // namespace

void spawn_update_check(const ShellHandle& shell, UpdateReady on_ready) {
  ShellHandle clone = shell;
  shell->spawn_task([clone, on_ready = std::move(on_ready)]() { update_task(clone, on_ready); });
}

void update_task(ShellHandle shell, const UpdateReady& on_ready) {
  auto fetched = fetch_update(shell);
  // Every failure of the update flow ends it here without a word: no message, log, page event
  // or retry, and the tray item stays "Up to date".
  if (!fetched || !fetched.value()) return;
  auto& [release, package] = *fetched.value();
  const std::string version = release.version;

  shell->show_notice(
      DesktopNotice{"Update ready",
                    "Version " + version +
                        " will install when you choose \u201CRestart to update\u201D in the tray.",
                    NoticeSource::shell});
  // Registered before the update is reported ready, so that a choice of the tray item always
  // finds the package.
  shell.register_state(std::make_shared<PendingUpdate>(std::move(release), std::move(package)));
  on_ready(shell, version);
}

}  // namespace larkspan
