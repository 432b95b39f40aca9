/*
 * Recognizes a package by its leading bytes and builds the command line that starts its installer.
 * An NSIS installer runs directly with its switches. An MSI goes through msiexec: the path is
 * quoted when it holds a blank, a restart prompt is requested, and properties relaunch the shell
 * with its start arguments, each one escaped by escape_launch_app_arg. Parameters are joined with
 * single blanks and get no further quoting.
 */
#include "updates/install_plan.h"

#include <algorithm>

#include "base/replace_all.h"

namespace larkspan {
namespace {

bool starts_with_bytes(std::span<const std::uint8_t> data, std::string_view prefix) {
  return data.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), data.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool is_zip(std::span<const std::uint8_t> package) {
  using namespace std::string_view_literals;
  // Fewer than four bytes cannot match any of these signatures.
  if (package.size() < 4) return false;
  return starts_with_bytes(package, "PK\x03\x04"sv) || starts_with_bytes(package, "PK\x05\x06"sv) ||
         starts_with_bytes(package, "PK\x07\x08"sv) ||
         starts_with_bytes(package, "PK00PK\x03\x04"sv);
}

// Passive, and any value outside the three names, falls through to "/P".
std::string_view nsis_switch(InstallMode mode) {
  switch (mode) {
    case InstallMode::BasicUi:
      return "";
    case InstallMode::Quiet:
      return "/S";
    case InstallMode::Passive:
      break;
  }
  return "/P";
}

std::string_view msi_switch(InstallMode mode) {
  switch (mode) {
    case InstallMode::BasicUi:
      return "/qb+";
    case InstallMode::Quiet:
      return "/quiet";
    case InstallMode::Passive:
      break;
  }
  return "/passive";
}

std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) text.push_back(' ');
    text += part;
  }
  return text;
}

std::vector<std::string> nsis_parameters(const InstallPlanInput& input) {
  std::vector<std::string> parameters;
  const auto mode = nsis_switch(input.mode);
  // Basic UI passes no mode switch and also leaves out /R; Quiet gives "/S /UPDATE /R /ARGS"
  // followed by the start arguments and then the installer arguments.
  if (!mode.empty()) parameters.emplace_back(mode);
  parameters.emplace_back("/UPDATE");
  if (!mode.empty()) parameters.emplace_back("/R");
  parameters.emplace_back("/ARGS");
  parameters.insert(parameters.end(), input.start_args.begin(), input.start_args.end());
  parameters.insert(parameters.end(), input.installer_args.begin(), input.installer_args.end());
  return parameters;
}

std::vector<std::string> msi_parameters(const InstallPlanInput& input) {
  const bool has_blank = input.installer_path.find(' ') != std::string::npos;
  std::vector<std::string> parameters{
      "/i", has_blank ? "\"" + input.installer_path + "\"" : input.installer_path,
      std::string(msi_switch(input.mode)), "/promptrestart"};
  parameters.insert(parameters.end(), input.installer_args.begin(), input.installer_args.end());
  parameters.emplace_back("AUTOLAUNCHAPP=True");
  std::vector<std::string> escaped;
  for (const auto& argument : input.start_args) escaped.push_back(escape_launch_app_arg(argument));
  // Start arguments ["-a", "x y"] become LAUNCHAPPARGS="-a ""x y""", with the escaped arguments
  // joined by blanks inside one pair of quotes.
  parameters.push_back("LAUNCHAPPARGS=\"" + join(escaped) + "\"");
  return parameters;
}

}  // namespace

std::optional<PackageKind> detect_package_kind(std::span<const std::uint8_t> package) {
  using namespace std::string_view_literals;
  if (is_zip(package)) return PackageKind::Zip;
  if (starts_with_bytes(package, "MZ"sv)) return PackageKind::Executable;
  if (starts_with_bytes(package, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) {
    return PackageKind::CompoundFile;
  }
  return std::nullopt;
}

std::string escape_launch_app_arg(std::string_view argument) {
  // An empty argument is written as four quote characters instead of being dropped.
  if (argument.empty()) return "\"\"\"\"";
  if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
  std::string text(argument);
  replace_all(text, "\"", "\"\"\"\"");
  const auto equals = text.find('=');
  // An option with a value keeps its name outside the quotes: "--name=a b" gives --name=""a b"",
  // and each quote inside has already become four quotes.
  if (text.starts_with('-') && equals != std::string::npos) {
    return text.substr(0, equals) + "=\"\"" + text.substr(equals + 1) + "\"\"";
  }
  return "\"\"" + text + "\"\"";
}

InstallCommand build_install_command(const InstallPlanInput& input) {
  if (input.kind == InstallerKind::Nsis) {
    return {input.installer_path, join(nsis_parameters(input))};
  }
  // When SYSTEMROOT is set, the full System32 path to msiexec is used; otherwise only the bare
  // name is given.
  const std::string program = input.system_root ? *input.system_root + "\\System32\\msiexec.exe"
                                                : std::string("msiexec.exe");
  return {program, join(msi_parameters(input))};
}

}  // namespace larkspan
