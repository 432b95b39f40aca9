#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one replacement for each maximal
// invalid prefix.
std::string replace_invalid_utf8(std::string_view text);

}  // namespace larkspan
