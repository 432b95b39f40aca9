#include "base/utf8.h"

#include <charconv>
#include <cstddef>
#include <optional>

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
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const bool in_range = i < text.size() && byte(i) >= low && byte(i) <= high;
    if (!in_range) {
      bad = i;
      return 0;
    }
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// The UTF-16 code unit of the escape `\uXXXX` at the start of `text`, if one stands there.
std::optional<char16_t> unicode_escape(std::string_view text) {
  if (text.size() < 6 || text[0] != '\\' || text[1] != 'u') return std::nullopt;
  unsigned value = 0;
  const char* digits_end = text.data() + 6;
  auto [end, error] = std::from_chars(text.data() + 2, digits_end, value, 16);
  if (error != std::errc() || end != digits_end) return std::nullopt;
  return static_cast<char16_t>(value);
}

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string replace_lone_surrogate_escapes(std::string_view text) {
  constexpr std::size_t kEscape = 6;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != '\\' || pos + 1 == text.size()) {
      out += text[pos++];
      continue;
    }
    // Escapes are taken whole, so the `u` of an escaped backslash followed by "u" is never read
    // as an escape of its own.
    const std::optional<char16_t> unit = unicode_escape(text.substr(pos));
    if (!unit || !(is_high_surrogate(*unit) || is_low_surrogate(*unit))) {
      out += text.substr(pos, 2);
      pos += 2;
      continue;
    }
    if (is_high_surrogate(*unit)) {
      const std::optional<char16_t> next = unicode_escape(text.substr(pos + kEscape));
      if (next && is_low_surrogate(*next)) {
        out += text.substr(pos, 2 * kEscape);
        pos += 2 * kEscape;
        continue;
      }
    }
    out += "\\ufffd";
    pos += kEscape;
  }
  return out;
}

std::string replace_invalid_utf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t bad = 0;
    const std::size_t good = utf8_sequence(text, bad);
    out += good ? text.substr(0, good) : kReplacement;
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

std::string_view first_code_points(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t points = 0; end < text.size() && points < count; ++points) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

}  // namespace larkspan
