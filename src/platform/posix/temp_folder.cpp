#include "platform/temp_folder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace larkspan {

std::filesystem::path user_temp_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return (tmpdir != nullptr && *tmpdir != '\0') ? std::filesystem::path(tmpdir)
                                                : std::filesystem::path("/tmp");
}

bool create_private_folder(const std::filesystem::path& path) {
  return ::mkdir(path.c_str(), 0700) == 0;
}

}  // namespace larkspan
