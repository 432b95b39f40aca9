/*
 * Walks the bytes once: each lead byte fixes the sequence length and the allowed range of the
 * second byte, and the remaining bytes must be continuation bytes; the first bad byte returns
 * false.
 */
#include "reminders/utf8.h"

#include <cstddef>

namespace larkspan {

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  auto at = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
  auto continuation = [&](std::size_t index) {
    return index < bytes.size() && (at(index) & 0xC0) == 0x80;
  };
  while (i < bytes.size()) {
    unsigned char lead = at(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;   // bounds of the second byte, which rule out overlong forms,
    unsigned char high = 0xBF;  // surrogates and code points past U+10FFFF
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
      return false;
    }
    // The second byte's range takes the place of the plain continuation check, so for lead 0xE0 it
    // must lie in 0xA0–0xBF and the overlong E0 80 80 fails here; a sequence cut short by the end
    // fails too.
    if (i + 1 >= bytes.size() || at(i + 1) < low || at(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!continuation(i + k)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace larkspan
