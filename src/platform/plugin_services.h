#pragma once

#include <memory>

#include "platform/shell_service.h"

namespace larkspan {

// The services that reach the shell only through page commands: opening links in the
// desktop's handler ("shell") and desktop notices ("notification"), with default settings.
std::shared_ptr<ShellService> make_external_opener();
std::shared_ptr<ShellService> make_notice_service();

}  // namespace larkspan
