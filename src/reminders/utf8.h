#pragma once

#include <string_view>

namespace larkspan {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace larkspan
