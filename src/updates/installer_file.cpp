#include "updates/installer_file.h"

#include <sodium.h>
#include <zip.h>

#include <array>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/temp_folder.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderAttempts = 16;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

bool write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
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

// An entry name stays inside the folder when it is relative and has no ".." part; "\" counts
// as a separator too, as it would for the installer's own platform.
bool stays_inside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  while (start <= name.size()) {
    auto end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

Archive open_archive(std::span<const std::uint8_t> package) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) return nullptr;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  if (archive == nullptr) zip_source_free(source);
  return Archive(archive);
}

bool extract_entry(zip_t* archive, zip_uint64_t index, const fs::path& target) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return false;
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) return false;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  std::array<char, 64 * 1024> buffer;
  zip_int64_t got = 0;
  while ((got = zip_fread(entry.get(), buffer.data(), buffer.size())) > 0) {
    out.write(buffer.data(), static_cast<std::streamsize>(got));
  }
  out.close();
  return got == 0 && out;
}

UpdateStatus unpack(std::span<const std::uint8_t> package, const fs::path& folder) {
  const Archive archive = open_archive(package);
  if (!archive) return UpdateError{"the package is not a readable ZIP archive"};
  const auto count = zip_get_num_entries(archive.get(), 0);
  // Every name is checked before anything is written.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr || !stays_inside(name)) {
      return UpdateError{"the archive holds an entry outside its folder"};
    }
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const std::string name = zip_get_name(archive.get(), index, 0);
    const fs::path target = folder / name;
    std::error_code error;
    if (name.ends_with('/') ? (fs::create_directories(target, error), !error)
                            : extract_entry(archive.get(), index, target)) {
      continue;
    }
    return UpdateError{"the archive entry cannot be unpacked: " + name};
  }
  return std::nullopt;
}

UpdateResult<InstallerFile> find_unpacked_installer(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const auto extension = entry.path().extension();
    if (extension == ".exe") {
      make_owner_executable(entry.path());
      return InstallerFile{entry.path(), InstallerKind::Nsis, false};
    }
    if (extension == ".msi") return InstallerFile{entry.path(), InstallerKind::Msi, false};
  }
  return UpdateError{"the archive holds no .exe or .msi at its top level"};
}

}  // namespace

std::string update_folder_name(const std::string& product, const std::string& version) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = product + "-" + version + "-updater-";
  for (int i = 0; i < 6; ++i) {
    name.push_back(kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))]);
  }
  return name;
}

UpdateResult<fs::path> create_update_folder(const fs::path& temp_root, const std::string& product,
                                            const std::string& version) {
  if (sodium_init() < 0) return UpdateError{"the crypto library cannot start"};
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    fs::path folder = temp_root / update_folder_name(product, version);
    if (create_private_folder(folder)) return folder;
  }
  return UpdateError{"the update folder cannot be created in " + temp_root.string()};
}

UpdateResult<InstallerFile> place_installer(PackageKind kind, const fs::path& folder,
                                            const std::string& product, const std::string& version,
                                            std::span<const std::uint8_t> package) {
  if (kind == PackageKind::Zip) {
    if (auto problem = unpack(package, folder)) return *problem;
    return find_unpacked_installer(folder);
  }
  const bool msi = kind == PackageKind::CompoundFile;
  const fs::path path = folder / (product + "-" + version + "-installer" + (msi ? ".msi" : ".exe"));
  if (!write_file(path, package)) return UpdateError{"the installer cannot be written"};
  if (!msi) make_owner_executable(path);
  return InstallerFile{path, msi ? InstallerKind::Msi : InstallerKind::Nsis, true};
}

}  // namespace larkspan
