#include "platform/durable_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/posix/write_all.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;

// mkostemp replaces these with letters and digits.
constexpr std::string_view kUniqueSuffix = "XXXXXX";

std::string temporary_prefix(std::string_view file_name) {
  return "." + std::string(file_name) + ".";
}

bool is_temporary_of(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kUniqueSuffix.size() || !name.starts_with(prefix)) {
    return false;
  }
  name.remove_prefix(prefix.size());
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// The system's words for the error; the caller knows the path.
Error failure(int error_number) {
  return Error{std::strerror(error_number)};
}

// Writes the whole text to the file and flushes it to disk, then closes it: the system error
// of the first step that failed, or 0.
int fill_and_close(int fd, std::string_view text) {
  int error_number = 0;
  errno = 0;
  if (write_all(fd, text) != WriteOutcome::written) {
    // A write that wrote nothing without an error still leaves the file cut short.
    error_number = errno != 0 ? errno : EIO;
  } else if (::fsync(fd) != 0) {
    error_number = errno;
  }
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  return error_number;
}

// Makes the rename itself durable. The new file is in place whatever this gives, so a failure
// here only leaves the rename to the system's own flush.
void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<void> write_file_durably(const fs::path& path, std::string_view text) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // A unique name per write, so that two processes writing at once never share a temporary
  // file; a leftover from a crash is never read, and removed at the next start.
  std::string temporary =
      (folder / (temporary_prefix(path.filename().string()) + std::string(kUniqueSuffix))).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failure(errno);
  int error_number = fill_and_close(fd, text);
  if (error_number == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(temporary.c_str());
    return failure(error_number);
  }
  sync_folder(folder);
  return {};
}

void remove_durable_write_leftovers(const fs::path& folder, std::string_view file_name) {
  std::string prefix = temporary_prefix(file_name);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!is_temporary_of(it->path().filename().string(), prefix)) continue;
    std::error_code ignored;
    if (it->symlink_status(ignored).type() == fs::file_type::regular) {
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace larkspan
