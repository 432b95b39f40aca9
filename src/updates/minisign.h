#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.h"

namespace larkspan {

// Verifies `data` against a minisign signature: `pubkey` and `signature` are the base64 forms
// of a public-key file and of a signature file. Both the hashed (BLAKE2b-512) and the legacy
// algorithm are accepted. A "version:" part of the trusted comment must name
// `release_version`; a comment without one is accepted.
Result<void> verify_minisign(std::span<const std::uint8_t> data, std::string_view pubkey,
                             std::string_view signature, std::string_view release_version);

}  // namespace larkspan
