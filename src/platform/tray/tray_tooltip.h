#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// The notification area's tip holds 127 UTF-16 code units; longer text is cut there.
inline constexpr std::size_t kTooltipUnits = 127;

// The first `units` UTF-16 code units of well-formed UTF-8 `text`. A character that needs two
// units and would straddle the cut is left out whole.
std::string cut_to_utf16_units(std::string_view text, std::size_t units = kTooltipUnits);

}  // namespace larkspan
