/*
 * Matches window and web-view labels against shell-style globs. compile checks that every escape
 * has a following character and every set is closed, and only then keeps the text. matches walks
 * that stored text directly and relies on those checks instead of bounds tests at "\" and "[".
 */
#include "access/glob_pattern.h"

namespace larkspan {
namespace {

// The end of the set that starts at `open` (the position after its "]"), or npos.
std::size_t set_end(std::string_view pattern, std::size_t open) {
  std::size_t i = open + 1;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) ++i;
  // Worked: for "[!]x]" at 0, i skips "!" and the member "]", then finds the final "]" at 4 and
  // returns 5.
  if (i < pattern.size() && pattern[i] == ']') ++i;  // a leading "]" is a member
  const auto close = pattern.find(']', i);
  return close == std::string_view::npos ? close : close + 1;
}

bool in_set(std::string_view set, char c) {
  set.remove_prefix(1);  // "["
  set.remove_suffix(1);  // "]"
  const bool negated = !set.empty() && (set.front() == '!' || set.front() == '^');
  if (negated) set.remove_prefix(1);
  bool found = false;
  for (std::size_t i = 0; i < set.size(); ++i) {
    // A "-" between two members makes a range, so "[a-c]" holds 'b'. A "-" that comes first or
    // last is a literal member.
    if (i + 2 < set.size() && set[i + 1] == '-') {
      found = found || (c >= set[i] && c <= set[i + 2]);
      i += 2;
    } else {
      found = found || c == set[i];
    }
  }
  return found != negated;
}

bool match_from(std::string_view pattern, std::string_view label) {
  std::size_t p = 0;
  std::size_t l = 0;
  // Where to resume after the last "*": backtracking to it is enough for globs.
  std::size_t star_p = std::string_view::npos;
  std::size_t star_l = 0;
  while (l < label.size()) {
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        star_p = ++p;
        star_l = l;
        continue;
      }
      if (c == '[') {
        const auto end = set_end(pattern, p);
        if (in_set(pattern.substr(p, end - p), label[l])) {
          p = end;
          ++l;
          continue;
        }
      } else if (c == '?' || (c == '\\' ? pattern[p + 1] == label[l] : c == label[l])) {
        p += c == '\\' ? 2 : 1;
        ++l;
        continue;
      }
    }
    // On a mismatch with no earlier "*" the label fails. Otherwise the last "*" takes one more
    // label character and matching restarts after it. Worked: "ma*n" against "main": the star
    // starts at label 2, 'n' misses 'i', the star takes 'i', and 'n' then matches the last
    // character.
    if (star_p == std::string_view::npos) return false;
    p = star_p;
    l = ++star_l;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::optional<GlobPattern> GlobPattern::compile(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // An escape skips the next character, so "\[" is not taken as the start of a set.
      if (++i == text.size()) return std::nullopt;
    } else if (text[i] == '[') {
      const auto end = set_end(text, i);
      if (end == std::string_view::npos) return std::nullopt;
      // Puts i on the closing "]", so the loop's increment moves past the whole set.
      i = end - 1;
    }
  }
  return GlobPattern(text);
}

bool GlobPattern::matches(std::string_view label) const {
  return match_from(text_, label);
}

}  // namespace larkspan
