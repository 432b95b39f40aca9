#include "platform/notices/notice_text.h"

#include <cstdio>
#include <string_view>

namespace larkspan {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the longest prefix of `text` that ends between two characters and holds at most
// `limit` bytes.
std::size_t character_cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  while (cut > 0 && is_continuation_byte(text[cut])) --cut;
  return cut;
}

// As character_cut, for escaped text: every `&` there opens an escape that a `;` closes.
std::size_t escaped_cut(std::string_view text, std::size_t limit) {
  const std::size_t cut = character_cut(text, limit);
  if (cut == text.size() || cut == 0) return cut;
  const std::size_t open = text.rfind('&', cut - 1);
  if (open == std::string_view::npos) return cut;
  const std::size_t close = text.find(';', open);
  return close < cut ? cut : open;
}

std::string without_nul(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char byte : text) {
    if (byte == '\0') {
      result += kReplacementCharacter;
    } else {
      result += byte;
    }
  }
  return result;
}

// Control characters that markup readers refuse as they are go as character references, as
// the desktop's own escaping writes them.
bool goes_as_reference(char32_t code) {
  return (code >= 0x1 && code <= 0x8) || code == 0xB || code == 0xC ||
         (code >= 0xE && code <= 0x1F) || (code >= 0x7F && code <= 0x84) ||
         (code >= 0x86 && code <= 0x9F);
}

std::string escape_markup(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    switch (byte) {
      case '&':
        result += "&amp;";
        continue;
      case '<':
        result += "&lt;";
        continue;
      case '>':
        result += "&gt;";
        continue;
      case '\'':
        result += "&apos;";
        continue;
      case '"':
        result += "&quot;";
        continue;
      default:
        break;
    }
    // U+0080 to U+00BF are C2 followed by the code point's own byte.
    const auto lead = static_cast<unsigned char>(byte);
    const bool c1_or_latin = lead == 0xC2 && i + 1 < text.size();
    const char32_t code = c1_or_latin ? static_cast<unsigned char>(text[i + 1]) : lead;
    if ((lead < 0x80 || c1_or_latin) && goes_as_reference(code)) {
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%x;", static_cast<unsigned>(code));
      result += reference;
      if (c1_or_latin) ++i;
    } else {
      result += byte;
    }
  }
  return result;
}

// `text` as sent, within `limit` bytes; sets `cut` when something was left out.
std::string bounded(std::string_view text, bool markup, std::size_t limit, bool& cut) {
  // Replacing and escaping only ever lengthen the text, so no more than `limit` bytes of it
  // can be sent.
  const std::size_t taken = character_cut(text, limit);
  if (taken < text.size()) cut = true;
  std::string sent = without_nul(text.substr(0, taken));
  if (markup) sent = escape_markup(sent);
  const std::size_t kept = markup ? escaped_cut(sent, limit) : character_cut(sent, limit);
  if (kept < sent.size()) {
    sent.resize(kept);
    cut = true;
  }
  return sent;
}

}  // namespace

NoticeText notice_text(const DesktopNotice& notice, bool body_markup) {
  NoticeText text;
  text.title = bounded(notice.title, false, kNoticeTextBytes, text.cut);
  text.body = bounded(notice.body, body_markup, kNoticeTextBytes - text.title.size(), text.cut);
  return text;
}

}  // namespace larkspan
