#pragma once

#include <memory>
#include <vector>

#include "platform/app_setup.h"
#include "platform/shell_service.h"

namespace larkspan {

// The runtime's own page-command services, set up before the registered ones.
std::vector<std::shared_ptr<ShellService>> make_builtin_services(const AppSetup& setup);

}  // namespace larkspan
