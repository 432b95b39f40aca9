#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace larkspan {

// Appends `text` as a JSON string: only the quotation mark, the backslash and the control codes
// are escaped; every other byte, the slash and non-ASCII included, is copied unchanged.
void append_json_string(std::string& out, std::string_view text);

// The bytes that append_json_string adds for `text`, quotation marks included.
std::size_t json_string_size(std::string_view text);

}  // namespace larkspan
