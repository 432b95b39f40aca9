#pragma once

#include <string_view>

namespace larkspan {

// Who the program is: the one place its name, version and identifier are written. Platform
// services that need them are handed them by the wiring.
inline constexpr std::string_view kProductName = "Larkspan";
inline constexpr std::string_view kVersion = "0.2.2";
inline constexpr std::string_view kIdentifier = "in.vantorel.larkspan";

}  // namespace larkspan
