#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/notices/desktop_notice.h"

namespace larkspan {

// What one notice may send over the session bus, title and body together after escaping. The
// bus closes the connection of a client that sends a message past its limit (32 MiB in the
// reference bus's built-in settings, 128 MiB at most by the protocol), and a markup body may
// grow to six times its text when escaped. 256 KiB stays far below every such limit, leaves
// room for the call's other fields, and is still far more than any notification can show.
inline constexpr std::size_t kNoticeTextBytes = std::size_t{256} << 10;

// A notice's texts as they go to the notification server.
struct NoticeText {
  std::string title;
  std::string body;
  // Whether the texts were cut to kNoticeTextBytes.
  bool cut = false;
};

// Escapes well-formed UTF-8 text for a server that reads markup: each escape opens with `&` and
// closes with `;`, and escaping never shortens a text.
using MarkupEscape = std::string (*)(std::string_view text);

// The notice's title and body as sent: each NUL replaced by U+FFFD (the bus's strings end at
// the first NUL, which would silently lose the rest), the body escaped with `escape_body` for a
// server that reads markup (nullptr for one that does not), and both cut, the title first, so
// that together they fit kNoticeTextBytes. A cut falls between two characters, and never inside
// an escape. The texts are well-formed UTF-8.
NoticeText notice_text(const DesktopNotice& notice, MarkupEscape escape_body);

}  // namespace larkspan
