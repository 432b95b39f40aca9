#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/page_channel/command_call.h"

namespace larkspan {

// The member `name` of a call's arguments object; nothing for a missing member, a byte body
// or arguments that are not an object.
const nlohmann::json* command_arg(const CommandCall& call, std::string_view name);
std::optional<std::string> text_arg(const CommandCall& call, std::string_view name);

// The rejection of a call whose argument `name` is missing or of the wrong kind.
CommandReply invalid_arg(std::string_view command, std::string_view name);

}  // namespace larkspan
