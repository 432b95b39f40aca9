#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// The address a page reported for itself (from inside the page scripts, where the page cannot
// change it) when it has the origin of `shown`, the document the web view shows now; empty
// otherwise. A call from a document that is being replaced thus carries no address and gets no
// grant. Origins are read by the same reader as the access decision's, so no spelling can pass
// here under one reading and be judged there under another.
std::string caller_url(std::string_view shown, std::string_view reported);

}  // namespace larkspan
