/*
 * Trims UTF-8 to a count of UTF-16 units, sizing each character from its lead byte.
 */
#include "platform/tray/tray_tooltip.h"

namespace larkspan {
namespace {

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string cut_to_utf16_units(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t length = sequence_length(static_cast<unsigned char>(text[end]));
    // A four-byte sequence needs a surrogate pair: at 126 units used it would make 128, so the cut
    // stops.
    std::size_t needed = length == 4 ? 2 : 1;
    if (used + needed > units) break;
    used += needed;
    end += length;
  }
  return std::string(text.substr(0, end));
}

}  // namespace larkspan
