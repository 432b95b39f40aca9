#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/shell_service.h"

namespace larkspan {

// Starts the program when the user logs in, with fixed launch arguments.
class LoginLauncher : public ShellService {
 public:
  std::string_view name() const override { return "autostart"; }
  // Registers the program, with its launch arguments, to start at the user's login.
  virtual Result<void> enable() = 0;
};

// `entry_name`: the product name, which names the start-at-login entry.
std::shared_ptr<LoginLauncher> make_login_launcher(std::string entry_name,
                                                   std::vector<std::string> launch_args);

}  // namespace larkspan
