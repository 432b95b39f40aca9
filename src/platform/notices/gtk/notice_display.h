#pragma once

#include <string>

#include "platform/notices/desktop_notice.h"

namespace larkspan {

// Shows the notice through the desktop's notification service, attributed to `identifier`, its
// texts bounded for the bus (see notice_text.h) and its body escaped for a server that reads
// markup. Called on the notice thread only (see notice_thread.h); a failure is dropped, and a
// lost bus connection costs the notices shown until a new one can be made, never the program.
void display_notice(const std::string& identifier, const DesktopNotice& notice);

}  // namespace larkspan
