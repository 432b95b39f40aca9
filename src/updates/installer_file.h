#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/result.h"
#include "updates/install_plan.h"

namespace larkspan {

// The installer, ready in the update folder.
struct InstallerFile {
  std::filesystem::path path;
  InstallerKind kind;
  // True when the package itself was written as this file; such a file is removed again when
  // the installer cannot be started. Files unpacked from an archive stay.
  bool written;
};

// "<product>-<version>-updater-" and six random letters or digits.
std::string update_folder_name(const std::string& product, const std::string& version);

// Makes a new private update folder in `temp_root`.
Result<std::filesystem::path> create_update_folder(const std::filesystem::path& temp_root,
                                                   const std::string& product,
                                                   const std::string& version);

// Writes or unpacks the package into `folder`. A ZIP archive that cannot be unpacked safely
// (see unpack_archive), or that holds no top-level .exe or .msi, fails.
Result<InstallerFile> place_installer(PackageKind kind, const std::filesystem::path& folder,
                                      const std::string& product, const std::string& version,
                                      std::span<const std::uint8_t> package);

}  // namespace larkspan
