#pragma once

#include <string>

namespace larkspan {

// Starts another program and does not wait for it. The parameter text is one command line
// split by the Windows rules; a "\" in the program path is a folder separator.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // True when the program has started.
  virtual bool start(const std::string& program, const std::string& parameters) = 0;
};

}  // namespace larkspan
