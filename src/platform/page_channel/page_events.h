#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "platform/shell_runtime.h"

namespace larkspan {

// True when every character of `name` is alphabetic or numeric in any script, or one of "-",
// "/", ":", "_". The empty name passes. Text that is not valid UTF-8 fails.
bool is_valid_event_name(std::string_view name);

// Sends the event with its payload as JSON to the listeners registered at this moment in every
// web view. Nothing is queued; an error when the name is invalid or the delivery failed.
Result<void> emit_to_page(const ShellHandle& handle, std::string_view name,
                          const nlohmann::json& payload);

}  // namespace larkspan
