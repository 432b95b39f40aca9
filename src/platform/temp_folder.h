#pragma once

#include <filesystem>

namespace larkspan {

// The user's temporary folder.
std::filesystem::path user_temp_folder();

// Creates `path` readable, writable and enterable by the user alone. False when it exists
// already or cannot be made.
bool create_private_folder(const std::filesystem::path& path);

}  // namespace larkspan
