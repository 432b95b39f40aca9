#pragma once

#include "platform/launching/launcher.h"

namespace larkspan {

// Spawns the program directly, without a shell; a program name without a folder is looked up
// on PATH. The child is not waited for.
class PosixLauncher final : public Launcher {
 public:
  Result<void> start(const std::string& program, const std::string& parameters) override;
};

}  // namespace larkspan
