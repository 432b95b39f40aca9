/*
 * Splits an absolute URL into Url parts and derives an origin. read_url refuses blanks and control
 * bytes, lower-cases the scheme, cuts off fragment then query, and passes any "//" authority
 * through read_authority to read_host_and_port and read_port. Schemes in kSpecialSchemes need a
 * host, and their default port is dropped.
 */
#include "base/url.h"

#include <algorithm>
#include <array>
#include <utility>

namespace larkspan {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 5> kSpecialSchemes{{
    {"ftp", 21},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// ASCII only; other bytes, including multi-byte UTF-8, are kept.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool valid_scheme(std::string_view scheme) {
  return !scheme.empty() && is_alpha(scheme.front()) &&
         std::all_of(scheme.begin(), scheme.end(), [](char c) {
           return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
         });
}

// Digits only, at most 65535; the empty text is no port.
bool read_port(std::string_view text, std::optional<std::uint16_t>& port) {
  if (text.empty()) return true;
  // Refusing over five digits keeps the sum below 100000, so the accumulation cannot overflow
  // before the 65535 check.
  if (text.size() > 5 || !std::all_of(text.begin(), text.end(), is_digit)) return false;
  unsigned value = 0;
  for (const char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
  if (value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool read_host_and_port(std::string_view text, Url& url) {
  std::string_view host = text;
  std::string_view port;
  const auto bracket = text.rfind(']');
  const auto colon = text.rfind(':');
  // Only a colon after the last ']' starts a port: "[::1]:8080" gives host "[::1]" and port 8080.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  constexpr std::string_view kForbidden = "#%/<>?@\\^|";
  if (host.find_first_of(kForbidden) != std::string_view::npos) return false;
  if (host.starts_with('[') != host.ends_with(']')) return false;
  url.host = lower(host);
  return read_port(port, url.port);
}

bool read_authority(std::string_view authority, Url& url) {
  // The last '@' ends the userinfo, its first ':' the username: "a@b:c@h" gives username "a@b",
  // password "c", host "h".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    const auto colon = userinfo.find(':');
    url.username = userinfo.substr(0, colon);
    if (colon != std::string_view::npos) url.password = userinfo.substr(colon + 1);
    authority.remove_prefix(at + 1);
  }
  return read_host_and_port(authority, url);
}

}  // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const auto& [name, port] : kSpecialSchemes) {
    if (name == scheme) return port;
  }
  return std::nullopt;
}

std::optional<Url> read_url(std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; })) {
    return std::nullopt;
  }
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon))) return std::nullopt;
  Url url;
  url.scheme = lower(text.substr(0, colon));
  const bool special = default_port(url.scheme).has_value();
  std::string_view rest = text.substr(colon + 1);

  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (!read_authority(rest.substr(0, slash), url)) return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    if (special && url.host.empty()) return std::nullopt;
  } else if (special) {
    return std::nullopt;
  }
  // A special URL with nothing after the authority gets path "/".
  url.path = rest.empty() && special ? "/" : std::string(rest);
  if (url.port && url.port == default_port(url.scheme)) url.port.reset();
  return url;
}

std::optional<std::string> origin_of(std::string_view text) {
  const auto url = read_url(text);
  // A non-special URL without "//", such as "mailto:x", has an empty host and so no origin.
  if (!url || url->host.empty()) return std::nullopt;
  std::string origin = url->scheme + "://" + url->host;
  if (url->port) origin += ":" + std::to_string(*url->port);
  return origin;
}

}  // namespace larkspan
