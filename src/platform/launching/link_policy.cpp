#include "platform/launching/link_policy.h"

namespace larkspan {
namespace {

// Printable ASCII without the characters a parsed address never holds raw; a backslash is
// refused because parsers read it as a slash.
bool plain_character(char c) {
  constexpr std::string_view kRefused = "\\\"<>`{}|^";
  return c > 0x20 && c < 0x7F && kRefused.find(c) == std::string_view::npos;
}

bool has_host(std::string_view rest) {
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = authority.substr(authority.rfind('@') + 1);
  return !host.empty() && !host.starts_with(':');
}

}  // namespace

bool is_openable_address(std::string_view address) {
  for (char c : address) {
    if (!plain_character(c)) return false;
  }
  for (std::string_view scheme : {"http:", "https:"}) {
    if (address.starts_with(scheme)) return has_host(address.substr(scheme.size()));
  }
  for (std::string_view scheme : {"mailto:", "tel:"}) {
    if (address.starts_with(scheme)) return address.size() > scheme.size();
  }
  return false;
}

}  // namespace larkspan
