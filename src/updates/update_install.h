#pragma once

#include <cstdint>
#include <span>

#include "platform/shell_runtime.h"
#include "updates/update_release.h"

namespace larkspan {

// Puts the installer in a new temporary folder, runs the shell's before-exit cleanup and
// starts the installer; once it has started, the process ends with status 0 without the exit
// hooks. Returns only when the install failed.
Error install_update(const UpdateRelease& release, std::span<const std::uint8_t> package,
                     const ShellHandle& shell);

}  // namespace larkspan
