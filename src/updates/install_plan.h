#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/updater/update_settings.h"

namespace larkspan {

// What a package is, told by its first bytes.
enum class PackageKind { Zip, Executable, CompoundFile };

// Which installer gets started.
enum class InstallerKind { Nsis, Msi };

std::optional<PackageKind> detect_package_kind(std::span<const std::uint8_t> package);

// One start argument as it goes inside LAUNCHAPPARGS="...".
std::string escape_launch_app_arg(std::string_view argument);

struct InstallCommand {
  std::string program;
  std::string parameters;
};

struct InstallPlanInput {
  InstallerKind kind;
  std::string installer_path;
  InstallMode mode;
  std::vector<std::string> installer_args;
  // The shell's start arguments after the program path.
  std::vector<std::string> start_args;
  // The SYSTEMROOT environment value, when set.
  std::optional<std::string> system_root;
};

// The program and parameter text that start the installer and have it start the shell again
// with the same arguments.
InstallCommand build_install_command(const InstallPlanInput& input);

}  // namespace larkspan
