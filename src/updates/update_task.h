#pragma once

#include <functional>
#include <string>

#include "platform/shell_runtime.h"

namespace larkspan {

// Told the new version once its verified package waits in `PendingUpdate`, on the task's
// thread; the wiring offers the update in the tray.
using UpdateReady = std::function<void(const ShellHandle& shell, const std::string& version)>;

// Starts the once-per-launch update check detached on the task runtime and returns at once.
void spawn_update_check(const ShellHandle& shell, UpdateReady on_ready);

// Checks, downloads and verifies a newer release, announces it, keeps it as the pending update
// and reports it ready. Every failure ends the task silently.
void update_task(ShellHandle shell, const UpdateReady& on_ready);

}  // namespace larkspan
