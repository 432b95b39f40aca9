#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace larkspan {

// The folder the environment variable `variable` names, when that is an absolute path. A
// relative one would follow the working folder, so it counts as unset, as the XDG
// base-directory rules say for theirs.
std::optional<std::filesystem::path> absolute_folder_from_env(const char* variable);

// The user's base folder that the environment variable `variable` names (XDG_DATA_HOME,
// XDG_CONFIG_HOME), else `$HOME/<under_home>`. A value that is not an absolute path counts as
// unset, as the XDG base-directory rules say; nothing when neither gives an absolute folder.
std::optional<std::filesystem::path> xdg_base_folder(const char* variable,
                                                     std::string_view under_home);

}  // namespace larkspan
