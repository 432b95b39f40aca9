#pragma once

#include <webkit2/webkit2.h>

namespace larkspan {

class GtkShellRuntime;
class WebWindow;

// Decides one call posted to the channel of `window` and answers it, on the UI thread. Only the
// message's first line is read before the access decision; the arguments of a refused call,
// and every part of a message over the length limit but its head, stay unread.
void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply);

}  // namespace larkspan
