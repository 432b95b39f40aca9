#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/shell_runtime.h"
#include "updates/update_release.h"

namespace larkspan {

// The verified download waiting to be installed. Registered full by the update task; taken
// out once by the install, after which it stays empty.
class PendingUpdate {
 public:
  using Contents = std::pair<UpdateRelease, std::vector<std::uint8_t>>;

  PendingUpdate(UpdateRelease release, std::vector<std::uint8_t> package)
      : contents_(Contents{std::move(release), std::move(package)}) {}

  // The release and the package, or nothing once taken.
  std::optional<Contents> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(contents_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<Contents> contents_;
};

// The tray item `update` was chosen: installs the pending update, if there is one. On a
// successful start the process ends; a failure is dropped silently.
void install_pending_update(const ShellHandle& shell);

}  // namespace larkspan
