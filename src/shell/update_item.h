#pragma once

#include <memory>
#include <string>

#include "platform/shell_runtime.h"
#include "platform/tray/tray_item.h"

namespace larkspan {

// The tray item `update`, shared so that a downloaded update can be offered in the tray.
struct UpdateItem {
  std::shared_ptr<TrayItem> item;
};

// Relabels the shared item "Restart to update (<version>)" and enables it; without a shared
// item nothing changes. Callable from any thread: the tray carries each change out on the UI
// thread.
void offer_update_in_tray(const ShellHandle& shell, const std::string& version);

}  // namespace larkspan
