#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "updates/update_release.h"

namespace larkspan {

// A package larger than this is not read further, so a server that never ends the body
// cannot exhaust the shell's memory.
inline constexpr std::size_t kPackageBodyLimit = std::size_t{256} << 20;

using ChunkProgress = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;
using DownloadFinished = std::function<void()>;

// Fetches the release's package and verifies it against the configured public key; only
// verified bytes are handed back.
Result<std::vector<std::uint8_t>> download_update(const UpdateRelease& release,
                                                  const ChunkProgress& on_chunk,
                                                  const DownloadFinished& on_finished);

}  // namespace larkspan
