/*
 * Parses, prints and orders semantic versions by precedence. parse takes off build metadata after
 * the first '+', then the pre-release after the first '-', and reads the core at its first two
 * dots, using number and identifiers. operator<=> compares the three numbers, then the pre-release
 * identifiers, and never build metadata; operator== is defined through it, so versions differing
 * only in build compare equal.
 */
#include "config/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace larkspan {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// A numeric part: digits, no leading zero unless it is "0", within 64 bits.
std::optional<std::uint64_t> number(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports values beyond 64 bits as an error, so those yield nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Non-empty identifiers of [0-9A-Za-z-]; numeric pre-release ones without leading zeros.
std::optional<std::vector<std::string>> identifiers(std::string_view text, bool numeric_rule) {
  std::vector<std::string> out;
  for (;;) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    const bool allowed = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
      return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
    // Because number refuses values beyond 64 bits, so large a numeric pre-release identifier is
    // refused, while in build metadata it passes as text.
    if (!allowed || (numeric_rule && all_digits(part) && !number(part))) return std::nullopt;
    out.emplace_back(part);
    // A trailing or doubled dot leaves an empty part that fails above, e.g. "1.0.0-a..b".
    if (dot == std::string_view::npos) return out;
    text.remove_prefix(dot + 1);
  }
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros the longer digit string is larger; equal lengths compare as text: "10"
    // > "9".
    return a.size() != b.size() ? a.size() <=> b.size() : a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : ".") + part;
  return out;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  SemanticVersion version;
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    auto build = identifiers(text.substr(plus + 1), false);
    if (!build) return std::nullopt;
    version.build = std::move(*build);
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    auto pre = identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    version.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  const auto first = text.find('.');
  const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = number(text.substr(0, first));
  const auto minor = number(text.substr(first + 1, second - first - 1));
  const auto patch = number(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::string SemanticVersion::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + join(pre_release);
  if (!build.empty()) out += "+" + join(build);
  return out;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (const auto c =
          std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
      c != 0) {
    return c;
  }
  // A pre-release sorts before its release; otherwise identifiers compare in turn.
  if (pre_release.empty() || other.pre_release.empty()) {
    // false < true, so the side with an empty list, the release, is greater: 1.0.0 > 1.0.0-rc;
    // both empty compare equal.
    return pre_release.empty() <=> other.pre_release.empty();
  }
  const std::size_t common = std::min(pre_release.size(), other.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto c = compare_identifier(pre_release[i], other.pre_release[i]); c != 0) return c;
  }
  // A longer list with an equal prefix is greater: rc.1 < rc.1.1.
  return pre_release.size() <=> other.pre_release.size();
}

}  // namespace larkspan
