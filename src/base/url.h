#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan {

// The parts of an absolute URL that the access decision tests. Scheme and host are lower case;
// a port equal to the scheme's default counts as no port.
struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::string host;
  std::optional<std::uint16_t> port;
  std::string path;
  std::string query;
  std::string fragment;
};

// Nothing when `text` is not an absolute URL this reader understands: no scheme, a special
// scheme (http, https, ws, wss, ftp) without "//" or host, a bad port, blanks or control bytes.
std::optional<Url> read_url(std::string_view text);

// The port a scheme has when a URL names none (80 for http, 443 for https, ...).
std::optional<std::uint16_t> default_port(std::string_view scheme);

// "scheme://host", with ":port" for a port other than the scheme's default: what two addresses
// must share to belong to one site. Nothing for text read_url refuses and for an address
// without a host (about:blank, data:...).
std::optional<std::string> origin_of(std::string_view text);

}  // namespace larkspan
