#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// A Semantic Versioning 2.0.0 version.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  // Nothing unless `text` is exactly a valid version (no leading "v", no blanks).
  static std::optional<SemanticVersion> parse(std::string_view text);

  // The canonical text, which parses back to an equal version.
  std::string to_string() const;

  // Every part equal, build metadata included.
  bool operator==(const SemanticVersion&) const = default;
};

// Precedence: major, minor, patch, then pre-release identifiers; when those tie, a version
// with build metadata is greater than one without, and two build lists compare like
// pre-release lists.
std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace larkspan
