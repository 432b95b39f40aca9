#pragma once

#include <string>

#include "platform/shell_runtime.h"
#include "platform/tray/tray_service.h"

namespace larkspan {

// Carries out the chosen tray item; unknown ids and every failure inside an action are ignored.
void handle_tray_menu(const ShellHandle& handle, const std::string& id);

// A left-button release on the icon brings the main window back; every other event does nothing.
void handle_tray_click(const ShellHandle& handle, const TrayIconEvent& event);

}  // namespace larkspan
