#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// `text` escaped by GLib's markup rules, as a server that reads markup in bodies expects it:
// the five markup characters and the control characters markup readers refuse become entity or
// character references.
std::string markup_escaped(std::string_view text);

}  // namespace larkspan
