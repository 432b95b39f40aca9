/*
 * Installs a verified package. It detects whether the bytes are an archive or an installer, places
 * them in a new folder under the user's temp folder, runs the shell's exit preparation and asks
 * the launcher to start the install command. A successful start ends the process, so the code
 * after the launch runs only when the start failed.
 */
#include "updates/update_install.h"

#include <cstdlib>
#include <system_error>

#include "platform/temp_folder.h"
#include "updates/installer_file.h"

namespace larkspan {
namespace {

std::optional<std::string> system_root() {
  const char* value = std::getenv("SYSTEMROOT");
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

std::vector<std::string> start_args(const std::vector<std::string>& process_args) {
  // The first process argument is dropped and the rest are passed on; an empty list gives none.
  if (process_args.empty()) return {};
  return {process_args.begin() + 1, process_args.end()};
}

}  // namespace

Error install_update(const UpdateRelease& release, std::span<const std::uint8_t> package,
                     const ShellHandle& shell) {
  const auto kind = detect_package_kind(package);
  if (!kind) return Error{"the package is neither an archive nor an installer"};
  const auto& service = release.service;
  const auto folder =
      create_update_folder(user_temp_folder(), service.product_name, release.version);
  if (!folder.ok()) return folder.error();
  const auto installer =
      place_installer(*kind, folder.value(), service.product_name, release.version, package);
  if (!installer.ok()) return installer.error();

  // prepare_exit runs before the launch, so it has already run when the start fails and the shell
  // goes on.
  shell->prepare_exit();
  const auto command = build_install_command(
      {installer.value().kind, installer.value().path.string(), service.settings.install_mode,
       service.settings.installer_args, start_args(service.process_args), system_root()});
  const auto started = service.launcher->start(command.program, command.parameters);
  if (started) shell->exit_process(0);

  // Only a file this call wrote is removed. A removal failure is ignored, so the start error is
  // what gets returned.
  if (installer.value().written) {
    std::error_code ignored;
    std::filesystem::remove(installer.value().path, ignored);
  }
  return Error{"the installer could not be started: " + started.error().message};
}

}  // namespace larkspan
