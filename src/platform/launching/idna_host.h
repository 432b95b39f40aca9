#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace larkspan {

// A host name with letters beyond ASCII (UTF-8) in the ASCII form a web view's address reader
// gives it: mapped and lower-cased by the IDNA rules browsers follow (UTS #46, nontransitional,
// hyphens and lengths not checked), each such label written as "xn--" and its punycode.
// Nothing when the name is not valid UTF-8 or holds a character those rules disallow.
std::optional<std::string> idna_host_to_ascii(std::string_view host);

}  // namespace larkspan
