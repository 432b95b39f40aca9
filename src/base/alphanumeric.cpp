#include "base/alphanumeric.h"

#include <algorithm>
#include <iterator>

namespace larkspan {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Generated at build time from the Unicode character database; ascending and disjoint.
constexpr CodePointRange kAlphanumeric[] = {
#include "alphanumeric_ranges.inc"
};

}  // namespace

bool is_alphanumeric(char32_t point) {
  // The first range that ends at or after `point` holds it, if any does.
  const auto* range = std::lower_bound(
      std::begin(kAlphanumeric), std::end(kAlphanumeric), point,
      [](const CodePointRange& candidate, char32_t p) { return candidate.last < p; });
  return range != std::end(kAlphanumeric) && range->first <= point;
}

}  // namespace larkspan
