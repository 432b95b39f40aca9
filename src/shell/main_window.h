#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell_runtime.h"
#include "platform/window_event.h"

namespace larkspan {

inline constexpr std::string_view kMainWindowLabel = "main";

// Brings window `main` to the front: unminimize, show, focus, each failure ignored. Nothing
// happens when there is no such window.
void show_main_window(const ShellHandle& handle);

// Every close request hides the window and is cancelled, so the program keeps running in the
// tray. Every other event is left alone.
void hide_on_close(ShellWindow& window, WindowEvent& event);

// A second launch only brings the window back; its arguments and folder are not looked at.
void handle_second_instance(const ShellHandle& handle, std::vector<std::string> args,
                            std::string working_folder);

}  // namespace larkspan
