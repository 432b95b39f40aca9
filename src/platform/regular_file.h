#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace larkspan {

// Reads a file the program was given, whole, when it is a regular file of at most `max_bytes`.
// The open never blocks (a FIFO or a device in its place is refused, not waited on), and no
// more than `max_bytes` + 1 bytes are ever read, so a file that grows while it is read is
// refused too. Symbolic links are followed.
Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace larkspan
