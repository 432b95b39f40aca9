#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// Splits a parameter text into arguments as the Windows C runtime does: blanks and tabs
// separate arguments outside double quotes; a double quote toggles quoting, and inside
// quotes two double quotes give one literal quote; 2n backslashes before a double quote give
// n backslashes and the quote acts, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal.
std::vector<std::string> split_windows_command_line(std::string_view text);

}  // namespace larkspan
