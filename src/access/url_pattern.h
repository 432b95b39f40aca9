#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "access/wildcard.h"
#include "base/url.h"

namespace larkspan {

// A URL pattern in constructor-string form, e.g. "https://app.example.com/*" or
// "http://localhost:*/*". Each component is literal text with "*" wildcards ("\" escapes the
// next character). A host without a port gets the empty port, so it matches only URLs on the
// scheme's default port; an absent or empty path (or "/"), query or fragment becomes "*";
// user name and password, which the text cannot name here, match anything.
class UrlPattern {
 public:
  // Nothing when the text is not of the form scheme "://" authority [path] ["?" query]
  // ["#" fragment], or uses pattern syntax beyond "*" (groups, regular expressions, modifiers).
  static std::optional<UrlPattern> compile(std::string_view text);

  bool matches(const Url& url) const;
  const std::string& text() const { return text_; }

 private:
  UrlPattern() = default;

  std::string text_;
  Wildcard scheme_;
  Wildcard username_;
  Wildcard password_;
  Wildcard host_;
  Wildcard port_;
  Wildcard path_;
  Wildcard query_;
  Wildcard fragment_;
};

}  // namespace larkspan
