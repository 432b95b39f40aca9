#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD], ordered by precedence (build metadata ignored).
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;

  // Nothing unless the whole text is a semantic version.
  static std::optional<SemanticVersion> parse(std::string_view text);

  std::string to_string() const;
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

}  // namespace larkspan
