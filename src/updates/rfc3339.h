#pragma once

#include <string_view>

namespace larkspan {

// True when `text` is an RFC 3339 date-time: full date, "T", time with optional fraction of
// a second, and "Z" or a numeric offset; every field within its calendar range.
bool is_rfc3339_date_time(std::string_view text);

}  // namespace larkspan
