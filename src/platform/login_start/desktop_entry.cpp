/*
 * Builds the text of an XDG autostart desktop entry. Each Exec argument is quoted when it holds a
 * reserved character or is empty, with `"`, backtick, `$` and `\` backslash-escaped inside the
 * quotes and every `%` doubled. The joined Exec line is then escaped again as a string value, so
 * the backslashes added by quoting are doubled in the file.
 */
#include "platform/login_start/desktop_entry.h"

namespace larkspan {
namespace {

// An argument holding any of these characters is written in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes these still need a backslash.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string double_percent(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Values of type string take \s \n \t \r \\ escapes; a raw line break would end the line.
std::string escape_string_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  // An empty argument fails this test and is written as `""`, so it stays a separate argument.
  if (!argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos) {
    return double_percent(argument);
  }
  std::string quoted = "\"";
  for (char c : argument) {
    if (kEscapedInQuotes.find(c) != std::string_view::npos) quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // For `x$y%` the quoted form is `"x\$y%%"`. Quotes and backslashes hold no `%`, so doubling
  // after quoting changes only the argument's own percent signs.
  return double_percent(quoted);
}

std::string autostart_entry(std::string_view name, std::string_view program,
                            const std::vector<std::string>& args) {
  std::string exec = quote_exec_argument(program);
  for (const auto& arg : args) exec += " " + quote_exec_argument(arg);
  // The name is escaped as a string value but its `%` is not doubled. The Exec line, after
  // escape_string_value, turns `"x\$y"` into `"x\\$y"`.
  return "[Desktop Entry]\nType=Application\nName=" + escape_string_value(name) +
         "\nExec=" + escape_string_value(exec) + "\nX-GNOME-Autostart-enabled=true\n";
}

}  // namespace larkspan
