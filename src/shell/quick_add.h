#pragma once

#include "platform/hotkey/hotkey_service.h"
#include "platform/shell_runtime.h"

namespace larkspan {

// Control+Alt+Space.
inline constexpr Hotkey QUICK_ADD_HOTKEY{0x9, 0x9003E, 62};

// Shows the main window, then sends the page the event `quick-add` with a null payload.
void quick_add(const ShellHandle& handle);

// The hotkey service's handler, called on the UI thread: a press of `quick_add_hotkey` is a
// quick add; releases and other hotkeys do nothing.
void handle_shortcut(const Hotkey& quick_add_hotkey, const ShellHandle& handle, const Hotkey& fired,
                     HotkeyState state);

}  // namespace larkspan
