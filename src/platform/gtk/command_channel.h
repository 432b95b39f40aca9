#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/command_call.h"

namespace larkspan {

class GtkShellRuntime;
class WebWindow;

// One page call as the page scripts send it: a JSON text with the call key, the command key,
// the sending page's address and the arguments (or a raw byte body).
struct PageMessage {
  std::string call_key;
  std::string key;
  std::string page_url;
  CommandPayload payload;

  friend bool operator==(const PageMessage&, const PageMessage&) = default;
};

// Nothing when the text is not such a message; the call then counts as one without a key.
std::optional<PageMessage> parse_page_message(std::string_view text);

// The scheme, host and port of an address; nothing when it has none.
std::optional<std::string> origin_of(std::string_view url);

// Decides one call posted to the channel of `window` and answers it, on the UI thread.
void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply);

}  // namespace larkspan
