#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// One argument of a desktop entry's Exec line: quoted when it holds a reserved character,
// with `%` doubled so the launcher does not take it for a field code.
std::string quote_exec_argument(std::string_view argument);

// The autostart entry that starts `program` with `args` at login. The Exec line is escaped
// once more as a desktop-entry string value.
std::string autostart_entry(std::string_view name, std::string_view program,
                            const std::vector<std::string>& args);

}  // namespace larkspan
