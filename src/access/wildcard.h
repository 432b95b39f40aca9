#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// A text pattern whose only special element is "*", which matches any text, "/" included.
// Built from literal pieces, so compiling never fails.
class Wildcard {
 public:
  void add_literal(char c);
  void add_star();

  bool matches(std::string_view text) const;

 private:
  std::vector<std::string> pieces_{""};  // pieces_.size() - 1 stars stand between them
};

}  // namespace larkspan
