#pragma once

#include <array>
#include <string>

namespace larkspan {

// The scripts added to every document of window `main`, in the order they run.
using ApiScripts = std::array<std::string, 7>;

ApiScripts build_api_scripts();

}  // namespace larkspan
