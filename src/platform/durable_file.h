#pragma once

#include <filesystem>
#include <string_view>

namespace larkspan {

// Replaces the file at `path` with `text` so that, whatever moment the process or the machine
// stops at, the file holds either its old content or the whole new one: the text goes to a new
// file in the same folder, is flushed to disk and is then renamed over `path`. False when any
// step failed; the old file is then left as it was.
bool write_file_durably(const std::filesystem::path& path, std::string_view text);

}  // namespace larkspan
