/*
 * Writes a fatal report with its source place to standard error, flushes it, then ends the process
 * with `_Exit`, skipping exit hooks.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace larkspan {

void fatal_stop(std::string_view message, const char* file, unsigned line) {
  std::string report = "larkspan: fatal: " + std::string(message) + " (at " + file + ":" +
                       std::to_string(line) + ")\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(kFatalExitStatus);
}

}  // namespace larkspan
