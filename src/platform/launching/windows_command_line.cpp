/*
 * Turns one parameter string into separate arguments by the Windows C runtime's quoting rules, for
 * a launcher that passes them as argv.
 */
#include "platform/launching/windows_command_line.h"

namespace larkspan {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> split_windows_command_line(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && is_blank(text[i])) ++i;
    // Empty or all-blank text gives no arguments, but a quoted empty argument (`""`) still yields
    // an empty string.
    if (i >= text.size()) return arguments;
    std::string argument;
    bool quoted = false;
    while (i < text.size()) {
      std::size_t slashes = 0;
      while (i < text.size() && text[i] == '\\') {
        ++slashes;
        ++i;
      }
      if (i < text.size() && text[i] == '"') {
        // Each pair of backslashes before a quote gives one backslash. With `\\\"` (three
        // backslashes, then a quote), one backslash is kept, and the odd count makes the quote
        // literal.
        argument.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          argument.push_back('"');
        } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
          argument.push_back('"');
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
        continue;
      }
      // Backslashes not followed by a quote are all kept as written.
      argument.append(slashes, '\\');
      if (i >= text.size() || (!quoted && is_blank(text[i]))) break;
      argument.push_back(text[i]);
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
}

}  // namespace larkspan
