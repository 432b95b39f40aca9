#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.h"

namespace larkspan {

struct AssetResponse {
  int status;
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// The path a request names, as read_url reads it (after the host, before "?" or "#"; nothing
// for an address it refuses): one trailing "/" dropped, percent-decoded (invalid UTF-8 becomes
// U+FFFD), "index.html" when empty, one leading "/" dropped.
std::string request_path(std::string_view request_address);

// The table key of a request path: "/" in front and its parts, split at "/" or "\", joined by
// "/". ".." stays as it is.
std::string asset_key(std::string_view path);

// Answers a request such as "larkspan://localhost/icon.png?v=2". A path the table does not hold
// gets the startup page; only when that cannot be read either is the answer a 500.
AssetResponse serve_asset(const AssetTable& table, std::string_view request_address);

}  // namespace larkspan
