#pragma once

#include <memory>

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:shell": opens links in the desktop's handler, with default settings.
std::shared_ptr<ShellService> make_external_opener();

}  // namespace larkspan
