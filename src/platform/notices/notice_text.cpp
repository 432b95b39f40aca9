#include "platform/notices/notice_text.h"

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

// `text` as sent, within `limit` bytes; sets `cut` when something was left out.
std::string bounded(std::string_view text, MarkupEscape escape, std::size_t limit, bool& cut) {
  // Replacing and escaping only ever lengthen the text, so no more than `limit` bytes of it
  // can be sent.
  const std::size_t taken = character_cut(text, limit);
  if (taken < text.size()) cut = true;
  std::string sent = without_nul(text.substr(0, taken));
  if (escape != nullptr) sent = escape(sent);
  const std::size_t kept =
      escape != nullptr ? escaped_cut(sent, limit) : character_cut(sent, limit);
  if (kept < sent.size()) {
    sent.resize(kept);
    cut = true;
  }
  return sent;
}

}  // namespace

NoticeText notice_text(const DesktopNotice& notice, MarkupEscape escape_body) {
  NoticeText text;
  text.title = bounded(notice.title, nullptr, kNoticeTextBytes, text.cut);
  text.body = bounded(notice.body, escape_body, kNoticeTextBytes - text.title.size(), text.cut);
  return text;
}

}  // namespace larkspan
