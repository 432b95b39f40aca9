/*
 * Resolves the user's temporary folder from TMPDIR, falling back to /tmp, and creates folders that
 * only the owner may enter.
 */
#include "platform/temp_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace larkspan {

std::filesystem::path user_temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return (tmpdir != nullptr && *tmpdir != '\0') ? std::filesystem::path(tmpdir)
                                                : std::filesystem::path("/tmp");
}

Result<void> create_private_folder(const std::filesystem::path& path) {
  // Fails when the path already exists. The 0700 mode is further narrowed by the umask.
  if (::mkdir(path.c_str(), 0700) != 0) return Error{path.string() + ": " + std::strerror(errno)};
  return {};
}

}  // namespace larkspan
