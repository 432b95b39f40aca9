#pragma once

#include <string_view>

namespace larkspan {

// True for an address the link opener may hand to the desktop's default handler: an http or
// https address with a host, or a mailto or tel address, written in printable ASCII with the
// scheme in lower case. Everything else (local files, scripts, data, other schemes, blanks or
// line breaks anywhere) is refused, so a page can neither start a program nor open a file.
bool is_openable_address(std::string_view address);

}  // namespace larkspan
