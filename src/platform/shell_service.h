#pragma once

#include <string_view>

#include "base/result.h"
#include "platform/page_channel/command_call.h"
#include "platform/shell_runtime.h"

namespace larkspan {

// A service registered on the ShellBuilder. Services set themselves up in registration order
// before the event loop runs, see each window as it is created, answer the page commands keyed
// "plugin:<name>|<command>", and run their exit hook when the event loop ends normally.
class ShellService {
 public:
  virtual ~ShellService() = default;

  // The name page commands use to reach the service.
  virtual std::string_view name() const = 0;
  // An error ends the build of the application.
  virtual Result<void> setup(const ShellHandle& /*handle*/) { return {}; }
  // A window was just created, hidden.
  virtual void window_created(ShellWindow& /*window*/) {}
  // An admitted command; false (unanswered) when the service has no command of that name.
  virtual bool handle_command(std::string_view /*command*/, CommandCall& /*call*/) { return false; }
  virtual void on_exit() {}
};

}  // namespace larkspan
