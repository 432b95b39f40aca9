#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/page_channel/command_call.h"

namespace larkspan {

class GtkShellRuntime;
class WebWindow;

// Arguments that nest deeper are refused before anything walks them: copying, comparing and
// writing a JSON value recurse once per level, on the UI thread's stack.
inline constexpr int kMaxArgumentDepth = 512;

// One page call as the page scripts send it: a JSON text with the call key, the command key,
// the sending page's address and the arguments (or a raw byte body).
struct PageMessage {
  std::string call_key;
  std::string key;
  std::string page_url;
  CommandPayload payload;
  // The arguments nest deeper than kMaxArgumentDepth; the payload is then null.
  bool too_deep = false;

  friend bool operator==(const PageMessage&, const PageMessage&) = default;
};

// Nothing when the text is not such a message. Lone UTF-16 surrogates in the text's strings
// become U+FFFD. Parsing never recurses, whatever the depth.
std::optional<PageMessage> parse_page_message(std::string_view text);

// The rejection of an admitted call whose arguments are too deep.
std::string too_deep_text(std::string_view key);

// Decides one call posted to the channel of `window` and answers it, on the UI thread.
void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply);

}  // namespace larkspan
