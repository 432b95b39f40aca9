/*
 * Prepares the installer on disk. create_update_folder makes a private folder under a randomly
 * suffixed name. place_installer then either unpacks a ZIP package there and picks its installer,
 * or writes the package bytes as one named installer file. The returned InstallerFile records the
 * path, the installer kind taken from the extension or the package kind, and whether the file was
 * written from the package.
 */
#include "updates/installer_file.h"

#include <sodium.h>

#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/temp_folder.h"
#include "updates/archive_unpack.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderAttempts = 16;

bool write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  // A failed write or close tries to remove the partial file before returning false.
  if (out) return true;
  std::error_code ignored;
  fs::remove(path, ignored);
  return false;
}

// An NSIS installer is started directly as a program here.
void make_owner_executable(const fs::path& path) {
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add, ignored);
}

Result<InstallerFile> find_unpacked_installer(const fs::path& folder) {
  std::error_code error;
  // Only the top level is searched, in directory order, so when both an .exe and an .msi are
  // present, whichever is listed first is chosen.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const auto extension = entry.path().extension();
    if (extension == ".exe") {
      make_owner_executable(entry.path());
      return InstallerFile{entry.path(), InstallerKind::Nsis, false};
    }
    if (extension == ".msi") return InstallerFile{entry.path(), InstallerKind::Msi, false};
  }
  return Error{"the archive holds no .exe or .msi at its top level"};
}

}  // namespace

std::string update_folder_name(const std::string& product, const std::string& version) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = product + "-" + version + "-updater-";
  for (int i = 0; i < 6; ++i) {
    // randombytes_uniform picks each of the 62 characters with equal chance; sodium_init has to
    // run first, as it does in create_update_folder.
    name.push_back(kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))]);
  }
  return name;
}

Result<fs::path> create_update_folder(const fs::path& temp_root, const std::string& product,
                                      const std::string& version) {
  if (sodium_init() < 0) return Error{"the crypto library cannot start"};
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    fs::path folder = temp_root / update_folder_name(product, version);
    // When create_private_folder fails, a new random name is tried, up to 16 attempts in all.
    if (create_private_folder(folder)) return folder;
  }
  return Error{"the update folder cannot be created in " + temp_root.string()};
}

Result<InstallerFile> place_installer(PackageKind kind, const fs::path& folder,
                                      const std::string& product, const std::string& version,
                                      std::span<const std::uint8_t> package) {
  if (kind == PackageKind::Zip) {
    if (auto unpacked = unpack_archive(package, folder, kPackageUnpackLimits); !unpacked) {
      return unpacked.error();
    }
    return find_unpacked_installer(folder);
  }
  const bool msi = kind == PackageKind::CompoundFile;
  // For product "app" and version "1.2", a compound file becomes "app-1.2-installer.msi" and an
  // executable becomes "app-1.2-installer.exe".
  const fs::path path = folder / (product + "-" + version + "-installer" + (msi ? ".msi" : ".exe"));
  if (!write_file(path, package)) return Error{"the installer cannot be written"};
  if (!msi) make_owner_executable(path);
  return InstallerFile{path, msi ? InstallerKind::Msi : InstallerKind::Nsis, true};
}

}  // namespace larkspan
