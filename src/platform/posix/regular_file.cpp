#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix/unique_fd.h"

namespace larkspan {
namespace {

Error failure(const std::filesystem::path& path, std::string_view what) {
  return Error{path.string() + ": " + std::string(what)};
}

}  // namespace

Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; a regular file ignores it.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file) return failure(path, std::strerror(errno));
  const int fd = file.get();
  struct stat status {};
  if (::fstat(fd, &status) != 0) return failure(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return failure(path, "not a regular file");
  if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
    return failure(path, "larger than the limit");
  }

  std::string text;
  text.reserve(static_cast<std::size_t>(status.st_size));
  char chunk[65536];
  // The size seen above may be stale: stop as soon as the content passes the limit.
  while (text.size() <= max_bytes) {
    std::size_t wanted = std::min(sizeof chunk, max_bytes + 1 - text.size());
    ssize_t got = ::read(fd, chunk, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(path, std::strerror(errno));
    if (got == 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return failure(path, "larger than the limit");
}

}  // namespace larkspan
