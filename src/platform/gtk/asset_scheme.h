#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "platform/app_setup.h"

namespace larkspan {

// Serves the embedded files at the `larkspan` scheme of `context`, registered as secure so
// the startup page is a secure context like any https page.
void register_asset_scheme(WebKitWebContext* context,
                           std::function<AssetAnswer(std::string_view)> serve);

}  // namespace larkspan
