#include "platform/launching/link_policy.h"

#include "base/url.h"

namespace larkspan {
namespace {

// Printable ASCII without the characters a parsed address never holds raw; a backslash is
// refused because parsers read it as a slash.
bool plain_character(char c) {
  constexpr std::string_view kRefused = "\\\"<>`{}|^";
  return c > 0x20 && c < 0x7F && kRefused.find(c) == std::string_view::npos;
}

}  // namespace

bool is_openable_address(std::string_view address) {
  for (char c : address) {
    if (!plain_character(c)) return false;
  }
  const auto url = read_url(address);
  // The reader folds the scheme's case; the handler is only given one written in lower case.
  if (!url || !address.starts_with(url->scheme)) return false;
  // The reader already refuses an http or https address without a host.
  if (url->scheme == "http" || url->scheme == "https") return true;
  if (url->scheme == "mailto" || url->scheme == "tel") {
    return address.size() > url->scheme.size() + 1;
  }
  return false;
}

}  // namespace larkspan
