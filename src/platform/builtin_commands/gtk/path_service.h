#pragma once

#include <optional>

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:path|...": path text operations and the application's folders by name: "appData"
// (the shell's data folder), "appCache" (the web view's cache under it), "home", "temp".
class PathService final : public ShellService {
 public:
  std::string_view name() const override { return "path"; }
  Result<void> setup(const ShellHandle& handle) override;
  bool handle_command(std::string_view command, CommandCall& call) override;

 private:
  std::optional<std::string> directory(std::string_view name) const;

  std::optional<ShellHandle> handle_;
};

}  // namespace larkspan
