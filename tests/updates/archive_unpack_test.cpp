// Unpacking a package archive: what a hostile or broken archive may not do to the disk.

#include "updates/archive_unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "updates/zip_fixture.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using testing::announce_size;
using testing::make_zip;
using testing::rename_entry;
using testing::ZipEntry;

// Small limits, so that a small archive can stand for a zip bomb.
constexpr UnpackLimits kLimits{1 << 20, 8};
// 1048576 is 1 << 20, the byte limit in kLimits.
const std::string kOverLimit = "the archive unpacks to more than 1048576 bytes";

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every path under folder, made relative with forward slashes and sorted so the comparison does
// not depend on directory order; an empty result means the target holds nothing.
std::vector<std::string> names_inside(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class UnpackArchive : public ::testing::Test {
 protected:
  // The target must exist before each test, since names_inside walks it even when the unpack wrote
  // nothing.
  void SetUp() override { fs::create_directory(target_); }

  // Zeros that deflate to almost nothing.
  static std::string zeros(std::size_t size) { return std::string(size, '\0'); }

  std::string zip(const std::vector<ZipEntry>& entries) const {
    return make_zip(folder_.path(), entries);
  }

  testing::TempFolder folder_;
  // Declared after folder_, so folder_ is already built when this path is formed from it.
  const fs::path target_ = folder_ / "unpacked";
};

// Every case must be refused before any entry reaches the disk.
TEST_F(UnpackArchive, RefusedArchivesWriteNothing) {
  std::vector<ZipEntry> nine_entries;
  // Nine entries, one over the limit of 8 in kLimits.
  for (int i = 0; i < 9; ++i) nine_entries.push_back({"file-" + std::to_string(i), "x"});
  const struct {
    const char* name;
    std::string archive;
    std::string message;
  } cases[] = {
      {"more_entries_than_the_limit", zip(nine_entries), "the archive holds more than 8 entries"},
      {"announced_total_over_the_limit",
       announce_size(zip({{"a.msi", "a"}, {"b.cab", "b"}}), 600 << 10), kOverLimit},
      {"one_name_twice",
       rename_entry(zip({{"twin-1.msi", "first"}, {"twin-2.msi", "second"}}), "twin-2.msi",
                    "twin-1.msi"),
       "the archive names one entry twice: twin-1.msi"},
      {"one_path_spelt_twice", zip({{"sub/a.msi", "first"}, {"sub/./a.msi", "second"}}),
       "the archive names one entry twice: sub/./a.msi"},
      {"folder_and_file_of_one_name", zip({{"setup/", ""}, {"setup", "file"}}),
       "the archive names one entry twice: setup"},
      {"drive_letter", zip({{"a.msi", "a"}, {"C:setup.exe", "MZ"}}),
       "the archive holds an entry outside its folder"},
      {"symbolic_link", zip({{"a.msi", "real"}, {"link.msi", "/etc/passwd", true}}),
       "the archive holds a symbolic link: link.msi"},
  };
  for (const auto& c : cases) {
    // All cases share target_, so each must leave it empty for the next one's check to mean
    // anything.
    const auto unpacked = unpack_archive(bytes_of(c.archive), target_, kLimits);
    ASSERT_FALSE(unpacked.ok()) << c.name;
    EXPECT_EQ(unpacked.error().message, c.message) << c.name;
    EXPECT_EQ(names_inside(target_), std::vector<std::string>{}) << c.name;
  }
}

// Announced sizes can lie: the bytes really unpacked count, and what was written goes again.
TEST_F(UnpackArchive, WritingStopsAtTheLimitAndRemovesWhatWasWritten) {
  // Each archive announces 100 bytes, so only the bytes actually inflated can trip the limit: 4 <<
  // 20 is four times the limit, and two entries of 600 << 10 make 1228800 bytes, over 1048576
  // together though each alone is under.
  const struct {
    const char* name;
    std::string archive;
  } cases[] = {
      {"one_entry_unpacks_past_the_limit", announce_size(zip({{"bomb.msi", zeros(4 << 20)}}), 100)},
      {"later_entry_unpacks_past_the_limit",
       announce_size(zip({{"a.msi", zeros(100)}, {"sub/b.cab", zeros(4 << 20)}}), 100)},
      {"entries_together_unpack_past_the_limit",
       announce_size(zip({{"a.msi", zeros(600 << 10)}, {"b.cab", zeros(600 << 10)}}), 100)},
  };
  for (const auto& c : cases) {
    const auto unpacked = unpack_archive(bytes_of(c.archive), target_, kLimits);
    ASSERT_FALSE(unpacked.ok()) << c.name;
    EXPECT_EQ(unpacked.error().message, kOverLimit) << c.name;
    EXPECT_EQ(names_inside(target_), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(UnpackArchive, ArchiveAtBothLimitsUnpacks) {
  // Both limits met exactly: the folder entry, a.msi and six one-byte files make 8 entries, and (1
  // << 20) - 6 bytes plus 6 bytes make exactly 1 << 20.
  std::vector<ZipEntry> entries{{"sub/", ""}, {"a.msi", zeros((1 << 20) - 6)}};
  for (int i = 0; i < 6; ++i) entries.push_back({"sub/" + std::to_string(i), "x"});
  ASSERT_TRUE(unpack_archive(bytes_of(zip(entries)), target_, kLimits).ok());
  EXPECT_EQ(fs::file_size(target_ / "a.msi"), (1u << 20) - 6);
  // sub/ itself is one of the 8 names, so nothing beyond the entries was created.
  EXPECT_EQ(names_inside(target_).size(), 8u);
}

}  // namespace
}  // namespace larkspan
