#include "platform/launching/link_policy.h"

#include "base/url.h"

namespace larkspan {
namespace {

bool is_control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// True for the printable characters and bytes that RFC 3986 allows nowhere in a URI.
bool needs_encoding(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '%') {
    return at + 2 >= text.size() || !is_hex_digit(text[at + 1]) || !is_hex_digit(text[at + 2]);
  }
  constexpr std::string_view kNotInUri = " \"<>^`{|}";
  return static_cast<unsigned char>(c) >= 0x80 || kNotInUri.find(c) != std::string_view::npos;
}

std::string percent_encoded(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!needs_encoding(text, i)) {
      out += text[i];
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

// Text that is not one address as written: a parser would cut blanks off its ends and read a
// backslash as a slash, and a control character could end the handler's argument.
bool written_plainly(std::string_view address) {
  if (address.empty() || address.front() == ' ' || address.back() == ' ') return false;
  for (char c : address) {
    if (is_control(c) || c == '\\') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> openable_address(std::string_view address) {
  if (!written_plainly(address)) return std::nullopt;
  std::string encoded = percent_encoded(address);
  // An encoded character in the host leaves a "%" there, which the reader refuses.
  const auto url = read_url(encoded);
  // The reader folds the scheme's case; the handler is only given one written in lower case.
  if (!url || !encoded.starts_with(url->scheme)) return std::nullopt;
  // The reader already refuses an http or https address without a host.
  if (url->scheme == "http" || url->scheme == "https") return encoded;
  if ((url->scheme == "mailto" || url->scheme == "tel") &&
      encoded.size() > url->scheme.size() + 1) {
    return encoded;
  }
  return std::nullopt;
}

}  // namespace larkspan
