#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace larkspan {

// The address the link opener hands to the desktop's default handler, or nothing when it may
// not be opened. Openable are http and https addresses with a host, and mailto and tel
// addresses, with the scheme in lower case. Characters that a page keeps raw in its addresses
// but a URI may not hold (blanks, quotes, angle brackets, `{ } | ^` and backticks, non-ASCII
// bytes, a "%" that starts no escape) come back percent-encoded; escapes already there are kept.
// Everything else is refused: local files, scripts, data, other schemes, control characters,
// backslashes, blanks at either end, and hosts that are not plain names, so a page can neither
// start a program nor open a file.
std::optional<std::string> openable_address(std::string_view address);

}  // namespace larkspan
