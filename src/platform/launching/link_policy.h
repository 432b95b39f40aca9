#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace larkspan {

// The longest address handed to the desktop's handler, in bytes. Well within what one argument
// of the program that opens it may hold (128 KiB on Linux), with room for the rest of its
// command line, so that a failed start never stands for an address that was too long.
inline constexpr std::size_t kMaxOpenableAddressBytes = 32 * 1024;

// The address the link opener hands to the desktop's default handler, or why it may not be
// opened. Openable are http and https addresses with a host, and mailto and tel addresses,
// with the scheme in lower case, at most kMaxOpenableAddressBytes long as given and once
// encoded. A host with letters beyond ASCII is written in its IDNA ASCII form ("xn--"), as a
// web view writes a link's address. Then every byte of 0x80 and above, the characters a URI may
// hold nowhere (blank, `"`, `<`, `>`, `^`, backtick, `{`, `|`, `}`) and a "%" that starts no
// escape of two hex digits come back percent-encoded; escapes already there, and every other
// character, are kept as written. Everything else is refused: local files, scripts, data,
// other schemes, control characters, backslashes, blanks at either end, and hosts that are not
// plain names (an escape in a host among them), so a page can neither start a program nor open
// a file.
Result<std::string> openable_address(std::string_view address);

}  // namespace larkspan
