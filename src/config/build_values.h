#pragma once

#include <string_view>

namespace larkspan {

// Values fixed when the program is built; each build variant links its own.

// The application server's origin, e.g. "https://app.vantorel.in".
std::string_view app_origin();
// The address of the update manifest.
std::string_view update_endpoint();
// The base64 form of the minisign public-key file that update packages are checked against.
std::string_view update_pubkey();
// A certificate authority file that update requests trust in place of the system's store; empty
// in the product, set only by test builds.
std::string_view update_authority();

}  // namespace larkspan
