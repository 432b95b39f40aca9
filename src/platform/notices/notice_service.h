#pragma once

#include <memory>

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:notification": a page's web notifications become desktop notices.
std::shared_ptr<ShellService> make_notice_service();

}  // namespace larkspan
