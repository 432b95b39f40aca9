#pragma once

#include <string>

#include "base/result.h"

namespace larkspan {

// Starts another program and does not wait for it. The parameter text is one command line
// split by the Windows rules; a "\" in the program path is a folder separator.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Succeeds when the program has started.
  virtual Result<void> start(const std::string& program, const std::string& parameters) = 0;
};

}  // namespace larkspan
