#pragma once

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:event|...": a page subscribes to events (the listeners live in the page scripts and
// are kept there only once subscribing was admitted) and sends events to every page or to the
// pages of one label.
class EventService final : public ShellService {
 public:
  std::string_view name() const override { return "event"; }
  Result<void> setup(const ShellHandle& handle) override;
  bool handle_command(std::string_view command, CommandCall& call) override;

 private:
  std::optional<ShellHandle> handle_;
};

}  // namespace larkspan
