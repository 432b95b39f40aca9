#pragma once

#include <memory>

#include "app/updater_plugin.h"
#include "platform/hotkey/hotkey_service.h"
#include "platform/shell_builder.h"

namespace larkspan {

// Registers the services in their order (single instance, link opener, notices, start at login
// with `--minimized`, window state, `updater`, hotkeys with the quick-add handler), then the
// command dispatcher, the setup hook and the close hook.
void register_shell(ShellBuilder& builder, const Hotkey& quick_add_hotkey,
                    const std::shared_ptr<UpdaterPlugin>& updater);

// The whole program: registers the shell, builds the built-in configuration on a thread with an
// 8 MiB stack, and runs the application on it with the process's arguments. Never returns: the
// process ends from inside the platform's run, or with a fatal report when the run fails.
[[noreturn]] void run_shell(int argc, char** argv);

}  // namespace larkspan
