#pragma once

#include <string>
#include <string_view>

#include "updates/update_identity.h"

namespace larkspan {

// Fills the placeholders of an endpoint URL: every percent-encoded placeholder first, then
// every plain one. The result still has to be parsed as a URL.
std::string expand_endpoint_template(std::string_view url, const UpdateIdentity& identity);

}  // namespace larkspan
