#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "platform/hotkey/hotkey_service.h"
#include "platform/shell_runtime.h"

namespace larkspan {

// True when some argument, the program's own included, is exactly "--minimized".
bool started_minimized(const std::vector<std::string>& args);

// The setup hook, run once on the UI thread after window `main` was created: start at login,
// the reminders and their thread, the quick-add hotkey, the first showing of the window, the
// tray, then the update check. An error stops the program.
Result<void> setup_shell(const ShellHandle& handle, const Hotkey& quick_add_hotkey);

}  // namespace larkspan
