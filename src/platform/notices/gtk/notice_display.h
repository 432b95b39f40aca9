#pragma once

#include <string>

#include "platform/notices/desktop_notice.h"

namespace larkspan {

// Shows the notice through the desktop's notification service, attributed to `identifier`.
// Called on the notice thread only (see notice_thread.h); a failure is dropped.
void display_notice(const std::string& identifier, const DesktopNotice& notice);

}  // namespace larkspan
