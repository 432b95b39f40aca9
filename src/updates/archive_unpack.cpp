/*
 * Unpacks a ZIP package held in memory in two passes. plan_entries reads every entry's name, type
 * and announced size, and can refuse the whole archive before anything is written. extract_all
 * then writes the entries in archive order under a byte budget that counts what is really read.
 * Both passes share one open archive, which its unique_ptr discards. When writing fails,
 * remove_unpacked empties the target folder.
 */
#include "updates/archive_unpack.h"

#include <zip.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace larkspan {
namespace {

namespace fs = std::filesystem;

// The file type bits of a Unix mode, as an archive made on Unix keeps them in the upper half of
// an entry's external attributes.
constexpr zip_uint32_t kUnixFileType = 0170000;
constexpr zip_uint32_t kUnixSymbolicLink = 0120000;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// One entry to unpack, checked.
struct PlannedEntry {
  zip_uint64_t index;
  std::string name;
};

Archive open_archive(std::span<const std::uint8_t> package) {
  zip_error_t error;
  zip_error_init(&error);
  // With a zero free flag the source reads the caller's bytes without taking them over, so
  // `package` has to outlive the archive; the error record is only needed while the source is
  // created.
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) return nullptr;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  // When opening fails, the source still belongs to this code and is freed here; once the archive
  // is open, it owns the source.
  if (archive == nullptr) zip_source_free(source);
  return Archive(archive);
}

// An entry name stays inside the folder when it is relative and has no ".." part; "\" counts
// as a separator too, as it would for the installer's own platform.
bool stays_inside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  // Every part between separators is checked, including the last: "a/../b" gives "a", "..", "b",
  // and ".." refuses the name; the loop ends once start passes the size.
  while (start <= name.size()) {
    auto end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// The path an entry lands on: "a/./b", "a//b" and "a/b/" all name "a/b".
std::string landing_path(std::string_view name) {
  // lexically_normal drops "." parts and repeated separators, and trailing '/' are stripped after
  // it, so a folder entry and a file of the same name collide in the duplicate check.
  std::string path = fs::path(name).lexically_normal().generic_string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool is_symbolic_link(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // An entry whose attributes cannot be read is not counted as a link.
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // Only entries made on Unix are checked: the upper 16 bits hold the mode, and its type bits must
  // equal the link type.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixFileType) == kUnixSymbolicLink;
}

Error cannot_unpack(const std::string& name) {
  return {"the archive entry cannot be unpacked: " + name};
}

std::string over_limit(const UnpackLimits& limits) {
  return "the archive unpacks to more than " + std::to_string(limits.total_bytes) + " bytes";
}

// Every entry, checked as a whole before anything is written.
Result<std::vector<PlannedEntry>> plan_entries(zip_t* archive, const UnpackLimits& limits) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return Error{"the archive's entries cannot be read"};
  // The count is checked before reserve, so an oversized count never sizes the vector.
  if (static_cast<std::uint64_t>(count) > limits.entries) {
    return Error{"the archive holds more than " + std::to_string(limits.entries) + " entries"};
  }
  std::vector<PlannedEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  std::unordered_set<std::string> paths;
  std::uint64_t announced = 0;
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE;
    // Every check below needs the name and the size; an entry that lacks either fails the whole
    // archive.
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & kNeeded) != kNeeded) {
      return Error{"an archive entry cannot be read"};
    }
    const std::string name = stat.name;
    if (!stays_inside(name)) return Error{"the archive holds an entry outside its folder"};
    if (is_symbolic_link(archive, index)) {
      return Error{"the archive holds a symbolic link: " + name};
    }
    if (!paths.insert(landing_path(name)).second) {
      return Error{"the archive names one entry twice: " + name};
    }
    // Comparing with what is left avoids overflowing the sum: with a 1 GiB limit and 900 MiB
    // announced, a 200 MiB entry exceeds the 124 MiB left and is refused.
    if (stat.size > limits.total_bytes - announced) return Error{over_limit(limits)};
    announced += stat.size;
    entries.push_back({index, name});
  }
  return entries;
}

// Writes one file entry, taking what it writes from `budget`.
Result<void> extract_file(zip_t* archive, const PlannedEntry& entry, const fs::path& target,
                          const UnpackLimits& limits, std::uint64_t& budget) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return cannot_unpack(entry.name);
  std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, entry.index, 0));
  if (!file) return cannot_unpack(entry.name);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  std::array<char, 64 * 1024> buffer;
  zip_int64_t got = 0;
  while ((got = zip_fread(file.get(), buffer.data(), buffer.size())) > 0) {
    // The budget is shared by all files, so a lying announced size is caught at the chunk that
    // passes the real total; the partial file stays until the caller clears the folder.
    if (static_cast<std::uint64_t>(got) > budget) return Error{over_limit(limits)};
    budget -= static_cast<std::uint64_t>(got);
    out.write(buffer.data(), static_cast<std::streamsize>(got));
  }
  out.close();
  // A negative zip_fread result is a read error, and a stream that failed on any write or on close
  // fails as well.
  if (got != 0 || !out) return cannot_unpack(entry.name);
  return {};
}

Result<void> extract_all(zip_t* archive, const std::vector<PlannedEntry>& entries,
                         const fs::path& folder, const UnpackLimits& limits) {
  std::uint64_t budget = limits.total_bytes;
  for (const auto& entry : entries) {
    const fs::path target = folder / entry.name;
    // A name ending in '/' is a folder entry, so the folder is created and no data is read.
    if (entry.name.ends_with('/')) {
      std::error_code error;
      fs::create_directories(target, error);
      if (error) return cannot_unpack(entry.name);
    } else if (auto written = extract_file(archive, entry, target, limits, budget); !written) {
      return written;
    }
  }
  return {};
}

// The folder is new and private, so everything in it came from this archive.
void remove_unpacked(const fs::path& folder) {
  std::error_code ignored;
  std::vector<fs::path> children;
  // Only the folder's children are removed, and the folder itself stays; errors while listing or
  // removing are ignored.
  for (fs::directory_iterator child(folder, ignored), end; child != end; child.increment(ignored)) {
    children.push_back(child->path());
  }
  for (const auto& child : children) fs::remove_all(child, ignored);
}

}  // namespace

Result<void> unpack_archive(std::span<const std::uint8_t> package, const fs::path& folder,
                            const UnpackLimits& limits) {
  const Archive archive = open_archive(package);
  if (!archive) return Error{"the package is not a readable ZIP archive"};
  auto entries = plan_entries(archive.get(), limits);
  if (!entries.ok()) return entries.error();
  auto extracted = extract_all(archive.get(), entries.value(), folder, limits);
  // Only a failed write needs this cleanup, because a refused plan or an unopened archive has
  // written nothing.
  if (!extracted) remove_unpacked(folder);
  return extracted;
}

}  // namespace larkspan
