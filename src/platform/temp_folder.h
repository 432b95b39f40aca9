#pragma once

#include <filesystem>

#include "base/result.h"

namespace larkspan {

// The user's temporary folder.
std::filesystem::path user_temp_folder();

// Creates `path` readable, writable and enterable by the user alone. An error when it exists
// already or cannot be made.
Result<void> create_private_folder(const std::filesystem::path& path);

}  // namespace larkspan
