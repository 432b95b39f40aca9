/*
 * Checks event names code point by code point, and sends a named event's JSON payload to the pages
 * through the shell handle.
 */
#include "platform/page_channel/page_events.h"

#include <cstdint>

#include "base/alphanumeric.h"
#include "base/utf8.h"

namespace larkspan {
namespace {

// The code point at `pos` of well-formed UTF-8, moving past it.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  auto lead = static_cast<std::uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The lead byte keeps fewer payload bits the more bytes follow it: for 0xE2 (extra 2) the mask
  // is 0x0F, giving 0x2, and each continuation byte then adds six bits.
  char32_t point = lead & (0x3F >> extra);
  for (std::size_t i = 0; i < extra; ++i) {
    point = (point << 6) | (static_cast<std::uint8_t>(text[pos++]) & 0x3F);
  }
  return point;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  // Validity is checked first, so next_code_point never reads past the end of a cut sequence.
  if (!is_valid_utf8(name)) return false;
  std::size_t pos = 0;
  while (pos < name.size()) {
    char32_t point = next_code_point(name, pos);
    bool allowed =
        is_alphanumeric(point) || point == U'-' || point == U'/' || point == U':' || point == U'_';
    if (!allowed) return false;
  }
  return true;
}

Result<void> emit_to_page(const ShellHandle& handle, std::string_view name,
                          const nlohmann::json& payload) {
  if (!is_valid_event_name(name)) return Error{"invalid event name: " + std::string(name)};
  return handle->deliver_event(name, payload.dump());
}

}  // namespace larkspan
