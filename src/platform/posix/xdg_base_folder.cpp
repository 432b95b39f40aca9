/*
 * Resolves XDG base folders: an absolute path from the named variable, or else a folder under an
 * absolute HOME.
 */
#include "platform/xdg_base_folder.h"

#include <cstdlib>

namespace larkspan {

std::optional<std::filesystem::path> absolute_folder_from_env(const char* variable) {
  const char* value = std::getenv(variable);
  // An unset, empty or relative value is ignored, as if it were missing.
  if (value == nullptr || !std::filesystem::path(value).is_absolute()) return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> xdg_base_folder(const char* variable,
                                                     std::string_view under_home) {
  if (auto folder = absolute_folder_from_env(variable)) return folder;
  // For example, HOME=/home/u with under_home ".local/share" gives /home/u/.local/share.
  if (auto home = absolute_folder_from_env("HOME")) return *home / under_home;
  return std::nullopt;
}

}  // namespace larkspan
