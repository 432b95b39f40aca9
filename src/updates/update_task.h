#pragma once

#include "platform/shell_runtime.h"

namespace larkspan {

// Starts the once-per-launch update check detached on the task runtime and returns at once.
void spawn_update_check(const ShellHandle& shell);

// Checks, downloads and verifies a newer release, announces it and offers it in the tray.
// Every failure ends the task silently.
void update_task(ShellHandle shell);

}  // namespace larkspan
