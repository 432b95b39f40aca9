/*
 * Turns web view request addresses into responses from the embedded asset table. `request_path`
 * pulls out the path and normalises it, `serve_asset` tries four table keys in turn, and
 * `content_type` first sniffs the body for PNG or HTML, then falls back to the file extension. A
 * request that matches no key gets "/index.html"; only when that is missing too is the answer a
 * 500.
 */
#include "assets/asset_request.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "base/url.h"
#include "base/utf8.h"

namespace larkspan {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The "%" needs two characters after it: "%41" (size 3) passes at i = 0, while "%4" is copied
    // through unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // For example, "%2F" gives 2 * 16 + 15 = 47, which is "/", so an encoded slash later
        // splits the key like a real one.
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool is_png(std::span<const std::uint8_t> data) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1A, '\n'};
  return data.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), data.begin());
}

// An HTML document: after leading blanks, one of the usual opening tags (in any letter case)
// followed by a space or ">".
bool is_html(std::span<const std::uint8_t> data) {
  static constexpr std::array<std::string_view, 17> kOpenings{"<!DOCTYPE HTML",
                                                              "<HTML",
                                                              "<HEAD",
                                                              "<SCRIPT",
                                                              "<IFRAME",
                                                              "<H1",
                                                              "<DIV",
                                                              "<FONT",
                                                              "<TABLE",
                                                              "<A",
                                                              "<STYLE",
                                                              "<TITLE",
                                                              "<B",
                                                              "<BODY",
                                                              "<BR",
                                                              "<P",
                                                              "<!--"};
  // HTML may begin after blanks; these are the only blank bytes skipped.
  std::size_t start = 0;
  while (start < data.size() && (data[start] == ' ' || data[start] == '\t' || data[start] == '\n' ||
                                 data[start] == '\r' || data[start] == '\f')) {
    ++start;
  }
  const auto upper = [](std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
  };
  return std::any_of(kOpenings.begin(), kOpenings.end(), [&](std::string_view opening) {
    // One byte past the opening is needed for the check below: "<p>" has 3 bytes, "<P" has 2, so
    // it fits.
    if (data.size() < start + opening.size() + 1) return false;
    for (std::size_t i = 0; i < opening.size(); ++i) {
      if (upper(data[start + i]) != static_cast<std::uint8_t>(opening[i])) return false;
    }
    // Requiring a space or ">" keeps "<BODY" from matching as "<B", and "<br>" matches only "<BR".
    const std::uint8_t next = data[start + opening.size()];
    return next == ' ' || next == '>';
  });
}

std::string type_by_extension(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      {"bin", "application/octet-stream"},
  }};
  // The extension is the text after the last dot, compared case-sensitively. A path with no dot is
  // compared whole, so "json" gives application/json, and "style.CSS" falls through to the
  // text/html default.
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [name, type] : kTypes) {
    if (name == extension) return std::string(type);
  }
  return "text/html";
}

std::string content_type(std::string_view path, std::span<const std::uint8_t> body) {
  // SVG bodies are never sniffed, so an SVG that begins with "<!--" still gets image/svg+xml. Any
  // other path whose body starts "<p>" becomes text/html, whatever its extension.
  if (!ends_with(path, ".svg")) {
    if (is_png(body)) return "image/png";
    if (is_html(body)) return "text/html";
  }
  return type_by_extension(path);
}

}  // namespace

std::string request_path(std::string_view request_address) {
  // An address the reader refuses is no address of these files: it names the root.
  const auto url = read_url(request_address);
  std::string_view path = url ? std::string_view(url->path) : std::string_view{};
  if (ends_with(path, "/")) path.remove_suffix(1);
  // Decoding comes before the empty check, so "%" escapes can still produce "/" characters here.
  std::string decoded = replace_invalid_utf8(percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

// A backslash becomes "/", so "css\\a.css" gives "/css/a.css".
std::string asset_key(std::string_view path) {
  std::string key = "/";
  key.reserve(path.size() + 1);
  for (const char c : path) key += c == '\\' ? '/' : c;
  return key;
}

AssetResponse serve_asset(const AssetTable& table, std::string_view request_address) {
  const std::string path = request_path(request_address);
  // For path "docs" these are "/docs", "/docs.html", "/docs/index.html" and then the startup page
  // "/index.html".
  const std::array<std::string, 4> keys{asset_key(path), asset_key(path + ".html"),
                                        asset_key(path + "/index.html"), "/index.html"};
  for (const auto& key : keys) {
    // `find` also returns nothing for a damaged stream, so a damaged entry falls through to the
    // next key.
    if (auto body = table.find(key)) {
      // The type comes from the requested path, not from the key that matched: "docs" found as
      // "/docs.html" has no dot, so unless sniffing matches it defaults to text/html.
      std::string type = content_type(path, *body);
      return {200, std::move(type), std::move(*body)};
    }
  }
  static constexpr std::string_view kError = "the startup page cannot be read";
  return {500, "text/plain", {kError.begin(), kError.end()}};
}

}  // namespace larkspan
