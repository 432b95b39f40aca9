#pragma once

#include <webkit2/webkit2.h>

namespace larkspan {

class GtkShellRuntime;
class WebWindow;

// Decides one text posted to the channel of `window` and answers it, on the UI thread. A text is
// read part by part, each part only once the checks before it have passed (decide_page_call):
// a wrong call key costs a short head, and a refused call's arguments stay unread.
void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply);

}  // namespace larkspan
