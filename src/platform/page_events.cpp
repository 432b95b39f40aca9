/*
 * Checks event names and forwards events to the page. Each UTF-8 code point of a name is decoded,
 * then tested against letters and digits of any script plus '-', '/', ':' and '_'. Only a name
 * that passes reaches the runtime, with the payload serialized as JSON.
 */
#include "platform/page_events.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

namespace larkspan {
namespace {

// Decodes the UTF-8 sequence at `pos` and moves past it; nothing when it is malformed,
// overlong, a surrogate or beyond U+10FFFF.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
  auto lead = static_cast<std::uint8_t>(text[pos]);
  std::size_t extra = 0;
  char32_t point = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, point = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Needs `extra` bytes after the lead. For example, a two-byte lead at the last position leaves
  // size - pos = 1, which is not enough.
  if (text.size() - pos <= extra) return std::nullopt;
  for (std::size_t i = 1; i <= extra; ++i) {
    auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3F);
  }
  // Rejects overlong forms by comparing against the least value for the length. For example, C0 80
  // decodes to 0, which is below 0x80.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return std::nullopt;
  }
  pos += extra + 1;
  return point;
}

// Letters and digits of every script, as the C library's Unicode tables class them.
bool is_alphanumeric(char32_t point) {
  // Created once and shared by every call. It is null when the system has no C.UTF-8 locale, and
  // then only ASCII letters and digits pass.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (point < 0x80 || unicode == nullptr) {
    // OR-ing 0x20 folds 'A'..'Z' onto 'a'..'z'. Other ASCII bytes land outside that range.
    return (point >= '0' && point <= '9') || ((point | 0x20) >= 'a' && (point | 0x20) <= 'z');
  }
  return iswalnum_l(static_cast<wint_t>(point), unicode) != 0;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  std::size_t pos = 0;
  while (pos < name.size()) {
    auto point = next_code_point(name, pos);
    if (!point) return false;
    bool allowed = is_alphanumeric(*point) || *point == U'-' || *point == U'/' || *point == U':' ||
                   *point == U'_';
    if (!allowed) return false;
  }
  return true;
}

bool emit_to_page(const ShellHandle& handle, std::string_view name, const nlohmann::json& payload) {
  // The name is checked before the payload is serialized, so a refused name costs no dump.
  if (!is_valid_event_name(name)) return false;
  return handle->deliver_event(name, payload.dump());
}

}  // namespace larkspan
