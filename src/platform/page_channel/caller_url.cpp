/*
 * Passes the reported address through only when the shown document has an origin and the reported
 * address shares it.
 */
#include "platform/page_channel/caller_url.h"

#include "base/url.h"

namespace larkspan {

std::string caller_url(std::string_view shown, std::string_view reported) {
  const auto shown_origin = origin_of(shown);
  if (!shown_origin || shown_origin != origin_of(reported)) return {};
  return std::string(reported);
}

}  // namespace larkspan
