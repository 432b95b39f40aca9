#pragma once

#include <memory>

#include "platform/shell_service.h"

namespace larkspan {

// The services that reach the shell only through page commands: opening links in the
// desktop's handler ("shell"), desktop notices ("notification") and the self-updater
// ("updater"), each with its default settings.
std::shared_ptr<ShellService> make_external_opener();
std::shared_ptr<ShellService> make_notice_service();
std::shared_ptr<ShellService> make_update_service();

}  // namespace larkspan
