#pragma once

#include <optional>

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:window|...": showing, hiding and focusing a window, toggling its maximized state,
// and queries of its state and size. The window is the `label` argument, else the caller's.
class WindowService final : public ShellService {
 public:
  std::string_view name() const override { return "window"; }
  Result<void> setup(const ShellHandle& handle) override;
  bool handle_command(std::string_view command, CommandCall& call) override;

 private:
  std::optional<ShellHandle> handle_;
};

}  // namespace larkspan
