#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace larkspan {

// A shell-style pattern for window and web-view labels, matched against the whole label and
// case-sensitively: "*" any text, "?" one character, "[abc]", "[a-z]", "[!a]" one character of
// (or not of) a set, "\" escapes the next character.
class GlobPattern {
 public:
  // Nothing for an unclosed "[" or a trailing "\".
  static std::optional<GlobPattern> compile(std::string_view text);

  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  explicit GlobPattern(std::string_view text) : text_(text) {}

  std::string text_;
};

}  // namespace larkspan
