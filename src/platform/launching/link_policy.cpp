#include "platform/launching/link_policy.h"

#include <algorithm>
#include <optional>

#include "base/url.h"
#include "platform/launching/idna_host.h"

namespace larkspan {
namespace {

bool is_control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

bool is_beyond_ascii(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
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
  return is_beyond_ascii(c) || kNotInUri.find(c) != std::string_view::npos;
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

// The address with a web host that has letters beyond ASCII written in its ASCII form, as a
// link's address reaches the opener from the web view; nothing when that host is not a valid
// name. The host follows "//" and a user's name up to its "@", and ends at a port, the path,
// the query or the fragment.
std::optional<std::string> with_ascii_host(std::string_view address) {
  std::string written(address);
  std::size_t start = 0;
  if (address.starts_with("https://")) {
    start = 8;
  } else if (address.starts_with("http://")) {
    start = 7;
  } else {
    return written;
  }
  std::size_t end = address.find_first_of("/?#", start);
  if (end == std::string_view::npos) end = address.size();
  if (const std::size_t at = address.substr(start, end - start).rfind('@');
      at != std::string_view::npos) {
    start += at + 1;
  }
  end = std::min(end, address.find(':', start));
  const std::string_view host = address.substr(start, end - start);
  if (std::none_of(host.begin(), host.end(), is_beyond_ascii)) return written;
  auto ascii = idna_host_to_ascii(host);
  if (!ascii) return std::nullopt;
  // The rules map a few characters to ASCII delimiters (a full-width "/" to "/"): what they
  // give must still read as that one host, not as a shorter host and a path.
  const auto alone = read_url("http://" + *ascii);
  if (!alone || alone->host != *ascii) return std::nullopt;
  return written.replace(start, host.size(), *ascii);
}

Error too_long(std::size_t length) {
  return Error{"this address is too long to open: " + std::to_string(length) +
               " bytes, over the limit of " + std::to_string(kMaxOpenableAddressBytes)};
}

}  // namespace

Result<std::string> openable_address(std::string_view address) {
  const Error refused{"this address may not be opened"};
  // Checked first as well, so that no work is spent on a text that cannot be opened anyway.
  if (address.size() > kMaxOpenableAddressBytes) return too_long(address.size());
  if (!written_plainly(address)) return refused;
  auto with_host = with_ascii_host(address);
  if (!with_host) return refused;
  std::string encoded = percent_encoded(*with_host);
  if (encoded.size() > kMaxOpenableAddressBytes) return too_long(encoded.size());
  // An encoded character in the host leaves a "%" there, which the reader refuses.
  const auto url = read_url(encoded);
  // The reader folds the scheme's case; the handler is only given one written in lower case.
  if (!url || !encoded.starts_with(url->scheme)) return refused;
  // The reader already refuses an http or https address without a host.
  if (url->scheme == "http" || url->scheme == "https") return encoded;
  if ((url->scheme == "mailto" || url->scheme == "tel") &&
      encoded.size() > url->scheme.size() + 1) {
    return encoded;
  }
  return refused;
}

}  // namespace larkspan
