#include "platform/page_channel/command_args.h"

namespace larkspan {

const nlohmann::json* command_arg(const CommandCall& call, std::string_view name) {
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

CommandReply invalid_arg(std::string_view command, std::string_view name) {
  return CommandReply::reject("invalid args `" + std::string(name) + "` for command `" +
                              std::string(command) + "`");
}

}  // namespace larkspan
