#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/glob_pattern.h"
#include "access/url_pattern.h"

namespace larkspan {

// Whom a grant admits: local pages (the embedded files), or remote pages whose URL matches.
struct CallerOrigin {
  enum class Kind { local, remote };
  Kind kind;
  // Remote only. Compiled once when the table is built and shared by the grants' copies.
  std::shared_ptr<const UrlPattern> url_pattern;
};

// One admission rule of a command key.
struct CommandGrant {
  CallerOrigin origin;
  std::vector<GlobPattern> window_patterns;
  std::vector<GlobPattern> webview_patterns;
  std::optional<std::string> scope_ref;
};

// Command key -> its grants, in byte order of the keys.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Caller URLs admitted from any http page on localhost.
inline constexpr std::string_view kLocalhostPattern = "http://localhost:*/*";

// "https://" + the application server's host + "/*".
std::string server_pattern(std::string_view server_host);

// The allowed page commands: 114 keys, each granted to window `main` for local pages, the
// application server and http pages on localhost. Throws std::runtime_error when a pattern
// does not compile, which only a bad server host can cause.
GrantTable build_grant_table(std::string_view server_host);

}  // namespace larkspan
