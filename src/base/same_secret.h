#pragma once

#include <string_view>

namespace larkspan {

// Whether `received` is `secret`, compared in a time that depends on the lengths alone, so that
// a caller cannot learn the secret by timing its guesses.
bool same_secret(std::string_view received, std::string_view secret);

}  // namespace larkspan
