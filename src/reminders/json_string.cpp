/*
 * Writes text as a JSON string and counts the size of that output without building it. Both go
 * through escape_for, so the counted size matches the bytes appended.
 */
#include "reminders/json_string.h"

#include <cstddef>

namespace larkspan {
namespace {

// The escape for one byte, or nothing when the byte is copied as it is.
std::string_view escape_for(unsigned char byte, char (&scratch)[6]) {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default:
      break;
  }
  if (byte >= 0x20) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  scratch[0] = '\\';
  scratch[1] = 'u';
  scratch[2] = '0';
  scratch[3] = '0';
  scratch[4] = kHex[byte >> 4];
  scratch[5] = kHex[byte & 0xF];
  // The view points into the caller's scratch, so it holds only until the next call that uses the
  // same scratch.
  return {scratch, 6};
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run_start = 0;
  char scratch[6];
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view escape = escape_for(static_cast<unsigned char>(text[i]), scratch);
    if (escape.empty()) continue;
    // The unescaped run before this byte goes out in one append, followed by its escape.
    out.append(text.substr(run_start, i - run_start));
    out.append(escape);
    run_start = i + 1;
  }
  out.append(text.substr(run_start));
  out.push_back('"');
}

std::size_t json_string_size(std::string_view text) {
  // Starts at 2 for the two quotation marks.
  std::size_t size = 2;
  char scratch[6];
  for (char byte : text) {
    const std::size_t escaped = escape_for(static_cast<unsigned char>(byte), scratch).size();
    size += escaped == 0 ? 1 : escaped;
  }
  return size;
}

}  // namespace larkspan
