/*
 * Writes one report line with the message and the raising file and line, flushes it, then ends
 * with _Exit so no exit hooks or destructors run.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace larkspan {

void fatal_stop(std::string_view message, std::source_location where) {
  std::string report = "larkspan: fatal: " + std::string(message) + " (at " + where.file_name() +
                       ":" + std::to_string(where.line()) + ")\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(kFatalExitStatus);
}

}  // namespace larkspan
