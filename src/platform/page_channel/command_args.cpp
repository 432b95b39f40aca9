/*
 * Reads named members from a call's JSON arguments and builds the invalid-arguments text that all
 * page commands share; text_arg builds on command_arg, and invalid_arg builds on
 * invalid_args_text.
 */
#include "platform/page_channel/command_args.h"

namespace larkspan {

const nlohmann::json* command_arg(const CommandCall& call, std::string_view name) {
  // A byte-body payload holds the vector alternative, so get_if yields null and no member is ever
  // found.
  const auto* args = std::get_if<nlohmann::json>(&call.payload);
  if (args == nullptr || !args->is_object()) return nullptr;
  auto it = args->find(name);
  return it == args->end() ? nullptr : &*it;
}

std::optional<std::string> text_arg(const CommandCall& call, std::string_view name) {
  const nlohmann::json* value = command_arg(call, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::string invalid_args_text(std::string_view command, std::string_view argument,
                              std::string_view why) {
  std::string text = "invalid args";
  if (!argument.empty()) text += " `" + std::string(argument) + "`";
  text += " for command `" + std::string(command) + "`";
  // With command `emit`, argument `event` and no reason, this yields: invalid args `event` for
  // command `emit`.
  if (!why.empty()) text += ": " + std::string(why);
  return text;
}

CommandReply invalid_arg(std::string_view command, std::string_view name) {
  return CommandReply::reject(invalid_args_text(command, name, {}));
}

}  // namespace larkspan
