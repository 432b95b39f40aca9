#pragma once

#include <memory>

#include "platform/tray/tray_item.h"

namespace larkspan {

// The tray item `update`, shared so that the update task can relabel and enable it.
struct UpdateItem {
  std::shared_ptr<TrayItem> item;
};

}  // namespace larkspan
