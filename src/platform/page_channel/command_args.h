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

// The invalid-arguments text of every page command: the argument at fault when one is (empty
// when the call as a whole is), the command, and why when there is more to say.
std::string invalid_args_text(std::string_view command, std::string_view argument,
                              std::string_view why);

// The rejection of a call whose argument `name` is missing or of the wrong kind.
CommandReply invalid_arg(std::string_view command, std::string_view name);

}  // namespace larkspan
