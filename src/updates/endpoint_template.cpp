/*
 * Fills the four placeholders of an update endpoint URL with identity values; only the version is
 * percent-encoded.
 */
#include "updates/endpoint_template.h"

#include <array>
#include <utility>

#include "base/replace_all.h"

namespace larkspan {
namespace {

// The version goes into a URL: control characters, DEL, "+" and non-ASCII bytes are escaped.
std::string percent_encode_version(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Each such byte becomes '%' and two upper-case hex digits: '+' (0x2B) gives "%2B", and byte
    // 0xC3 gives "%C3".
    if (byte < 0x20 || byte >= 0x7F || c == '+') {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

}  // namespace

std::string expand_endpoint_template(std::string_view url, const UpdateIdentity& identity) {
  const std::array<std::pair<std::string_view, std::string>, 4> values{{
      {"current_version", percent_encode_version(identity.current_version)},
      {"target", identity.target},
      {"arch", identity.arch},
      {"bundle_type", bundle_type_name(identity.bundle_type)},
  }};
  std::string expanded(url);
  for (const auto& [name, value] : values) {
    // A placeholder whose braces were escaped, such as "%7B%7Bcurrent_version%7D%7D", is replaced
    // in this first pass; the second pass handles the plain braced form.
    replace_all(expanded, "%7B%7B" + std::string(name) + "%7D%7D", value);
  }
  for (const auto& [name, value] : values) {
    replace_all(expanded, "{{" + std::string(name) + "}}", value);
  }
  return expanded;
}

}  // namespace larkspan
