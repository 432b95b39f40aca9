#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace larkspan {

// Replaces the file at `path` with `text` so that, whatever moment the process or the machine
// stops at, the file holds either its old content or the whole new one: the text goes to a new
// file in the same folder, is flushed to disk and is then renamed over `path`. An error when
// any step failed, the old file then left as it was: the system's reason alone, such as "No
// space left on device", so that a caller decides whether a message names the path.
Result<void> write_file_durably(const std::filesystem::path& path, std::string_view text);

// Removes from `folder` what write_file_durably leaves behind for files named `file_name` when
// the process is killed mid-write: the regular files of its temporary naming, and nothing else.
// Only for a process that knows no other one is writing there.
void remove_durable_write_leftovers(const std::filesystem::path& folder,
                                    std::string_view file_name);

}  // namespace larkspan
