#pragma once

#include <cstddef>
#include <optional>

#include "updates/update_release.h"

namespace larkspan {

// A manifest larger than this is not read further: a broken or hostile endpoint cannot make
// the shell hold an unbounded body.
inline constexpr std::size_t kManifestBodyLimit = std::size_t{1} << 20;

// Asks the endpoints in order. Nothing when there is no newer release.
Result<std::optional<UpdateRelease>> check_for_update(const UpdateService& service);

}  // namespace larkspan
