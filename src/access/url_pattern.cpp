/*
 * Compiles URL patterns written as constructor strings into one Wildcard per URL component and
 * matches parsed URLs against them. compile splits the text at the first unescaped ":" followed by
 * "//". It then cuts fragment, query and path off the rest before splitting host from port. Each
 * piece is then checked by component, which refuses any syntax other than literals and "*".
 * matches requires all eight components to match.
 */
#include "access/url_pattern.h"

#include <algorithm>

namespace larkspan {
namespace {

// Lowers ASCII letters only; every other byte passes unchanged.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// Compiles one component; nothing on syntax this matcher does not support: groups "(...)",
// "{...}", named parts ":name" and the modifiers "+" and "?".
std::optional<Wildcard> component(std::string_view text, bool fold_case) {
  Wildcard out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (++i == text.size()) return std::nullopt;
      // An escaped character is added as written, without case folding, and the backslash itself
      // is dropped.
      out.add_literal(text[i]);
    } else if (c == '*') {
      out.add_star();
    } else if (std::string_view("(){}+?").find(c) != std::string_view::npos ||
               (c == ':' && i + 1 < text.size() && is_name_char(text[i + 1]))) {
      return std::nullopt;
    } else {
      out.add_literal(fold_case ? lower(c) : c);
    }
  }
  return out;
}

Wildcard star() {
  Wildcard out;
  out.add_star();
  return out;
}

// The position of the first of `stops` in `text` that is not escaped by "\", or npos.
std::size_t find_unescaped(std::string_view text, std::string_view stops, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (stops.find(text[i]) != std::string_view::npos) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<UrlPattern> UrlPattern::compile(std::string_view text) {
  const auto colon = find_unescaped(text, ":");
  if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  std::string_view rest = text.substr(colon + 3);

  std::string_view fragment;
  if (const auto hash = find_unescaped(rest, "#"); hash != std::string_view::npos) {
    fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  std::string_view query;
  if (const auto question = find_unescaped(rest, "?"); question != std::string_view::npos) {
    query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  const auto slash = find_unescaped(rest, "/");
  std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);

  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  // The port colon must come after any "]", so the colons inside a bracketed IPv6 host stay in the
  // host.
  const auto bracket = authority.rfind(']');
  const auto port_colon = authority.rfind(':');
  if (port_colon != std::string_view::npos &&
      (bracket == std::string_view::npos || port_colon > bracket)) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }
  // A port spelled out as the scheme's default is no port, as in URLs.
  if (const auto fallback = default_port(scheme);
      fallback && !port.empty() && port == std::to_string(*fallback)) {
    port = {};
  }

  // Only scheme and host fold case; port, path, query and fragment compare as written.
  auto scheme_part = component(scheme, true);
  auto host_part = component(host, true);
  auto port_part = component(port, false);
  auto path_part = component(path, false);
  auto query_part = component(query, false);
  auto fragment_part = component(fragment, false);
  if (!scheme_part || !host_part || !port_part || !path_part || !query_part || !fragment_part) {
    return std::nullopt;
  }

  UrlPattern pattern;
  pattern.text_ = text;
  pattern.scheme_ = std::move(*scheme_part);
  pattern.username_ = star();
  pattern.password_ = star();
  pattern.host_ = std::move(*host_part);
  pattern.port_ = std::move(*port_part);
  // Empty path, query and fragment become "*" and match anything. An empty port stays an empty
  // literal that matches only empty port text.
  pattern.path_ = path.empty() || path == "/" ? star() : std::move(*path_part);
  pattern.query_ = query.empty() ? star() : std::move(*query_part);
  pattern.fragment_ = fragment.empty() ? star() : std::move(*fragment_part);
  return pattern;
}

bool UrlPattern::matches(const Url& url) const {
  const std::string port = url.port ? std::to_string(*url.port) : std::string();
  return scheme_.matches(url.scheme) && username_.matches(url.username) &&
         password_.matches(url.password) && host_.matches(url.host) && port_.matches(port) &&
         path_.matches(url.path) && query_.matches(url.query) && fragment_.matches(url.fragment);
}

}  // namespace larkspan
