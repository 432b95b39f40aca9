#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.h"

namespace larkspan {

// How far a package archive may unpack.
struct UnpackLimits {
  std::uint64_t total_bytes;
  std::uint64_t entries;
};

// A 2 MB archive can otherwise fill the disk with gigabytes.
inline constexpr UnpackLimits kPackageUnpackLimits{std::uint64_t{1} << 30, 10'000};

// Unpacks the ZIP archive `package` into `folder`, a new folder of its own.
//
// Refused before anything is written: an entry whose name leaves the folder, two entries for one
// path, a symbolic link, more entries than the limit, or sizes announced to add up to more than
// it. Announced sizes can lie, so writing also stops once the bytes really unpacked pass the
// limit. After any failure the folder holds nothing of the archive.
Result<void> unpack_archive(std::span<const std::uint8_t> package,
                            const std::filesystem::path& folder, const UnpackLimits& limits);

}  // namespace larkspan
