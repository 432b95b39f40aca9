#pragma once

#include <memory>

#include "config/shell_context.h"
#include "platform/app_setup.h"

namespace larkspan {

// What the runtime answers from, taken from the built-in configuration: the windows to create,
// the identity, the default window icon, the page scripts, the embedded files and the access
// decision. The context lives as long as the runtime needs it.
AppSetup app_setup_from_context(std::shared_ptr<const ShellContext> context);

}  // namespace larkspan
