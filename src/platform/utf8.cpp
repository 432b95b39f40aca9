/*
 * Checks and repairs UTF-8 text: one sequence reader decides whether a well-formed character
 * starts at the front and, if not, how many bytes one replacement stands for. Validation stops at
 * the first failure, while repair writes U+FFFD and goes on after the skipped bytes.
 */
#include "platform/utf8.h"

#include <cstddef>

namespace larkspan {
namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 with `bad` set to the length
// of the longest invalid prefix that one replacement character stands for.
std::size_t utf8_sequence(std::string_view text, std::size_t& bad) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Only the second byte's range narrows, ruling out overlong forms after E0 and surrogates
    // after ED.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // The same narrowing rules out overlong forms after F0 and anything past U+10FFFF after F4.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const bool in_range = i < text.size() && byte(i) >= low && byte(i) <= high;
    if (!in_range) {
      // For E2 82 then 'A', i is 2, so both bytes become one U+FFFD and 'A' is read again.
      bad = i;
      return 0;
    }
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

}  // namespace

std::string replace_invalid_utf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t bad = 0;
    const std::size_t good = utf8_sequence(text, bad);
    out += good ? text.substr(0, good) : kReplacement;
    // Progress is certain because `bad` is at least 1 whenever `good` is 0.
    text.remove_prefix(good ? good : bad);
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t bad = 0;
    const std::size_t good = utf8_sequence(text, bad);
    if (!good) return false;
    text.remove_prefix(good);
  }
  return true;
}

}  // namespace larkspan
