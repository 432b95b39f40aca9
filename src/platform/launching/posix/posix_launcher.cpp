/*
 * Starts a program without a shell and does not wait for it. The parameter text is split by
 * Windows command-line rules, the program path goes first as argv[0], and posix_spawnp starts the
 * child with this process's environment.
 */
#include "platform/launching/posix/posix_launcher.h"

#include <spawn.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/launching/windows_command_line.h"

extern char** environ;

namespace larkspan {

Result<void> PosixLauncher::start(const std::string& program, const std::string& parameters) {
  std::string path = program;
  // Backslashes become slashes, so a path written with Windows separators still names a POSIX
  // path.
  std::replace(path.begin(), path.end(), '\\', '/');
  std::vector<std::string> arguments = split_windows_command_line(parameters);
  arguments.insert(arguments.begin(), path);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns its error code instead of setting errno, so strerror reads that code.
  const int error = posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return Error{path + ": " + std::strerror(error)};
  return {};
}

}  // namespace larkspan
