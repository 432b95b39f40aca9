#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// Path text operations offered to pages, on "/"-separated paths.
std::string join_paths(const std::vector<std::string>& parts);
// Drops empty and "." parts and folds ".." into its parent; ".." above a relative start stays.
std::string normalize_path(std::string_view path);
// Nothing when the path has no parent ("/" or a single relative part).
std::optional<std::string> path_dirname(std::string_view path);
// The last part, without `ext` when it ends with it; nothing for "/" and "".
std::optional<std::string> path_basename(std::string_view path, std::string_view ext);
// The text after the last "." of the last part; nothing when there is none.
std::optional<std::string> path_extname(std::string_view path);
bool path_is_absolute(std::string_view path);

}  // namespace larkspan
