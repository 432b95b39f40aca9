#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace larkspan {

// The bytes of standard, padded base64 `text`; nothing for any other character, a missing
// padding or text after it.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace larkspan
