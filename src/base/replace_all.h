#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// Replaces every occurrence of `from` in `text` by `to`, left to right; what was put in is never
// searched again, so `to` may contain `from`.
void replace_all(std::string& text, std::string_view from, std::string_view to);

}  // namespace larkspan
