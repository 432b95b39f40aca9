#pragma once

#include <memory>
#include <string_view>

#include "platform/shell_service.h"

namespace larkspan {

// The keeper's file in the data folder.
inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

// Restores each window's saved geometry when it is created and saves it at a normal end.
class WindowStateKeeper : public ShellService {
 public:
  std::string_view name() const override { return "window-state"; }
};

// Keeps all six aspects (size, position, maximized, visible, decorations, full screen) of
// every window in `.window-state.json`.
std::shared_ptr<WindowStateKeeper> make_window_state_keeper();

}  // namespace larkspan
