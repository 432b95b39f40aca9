/*
 * Serves "path" page commands by reading named arguments from the call and passing them to the
 * path_commands functions, or resolving a named folder through the handle kept by setup, so setup
 * must run before any resolve_directory call. A missing or wrongly typed argument gets an
 * invalid-argument reply. A command outside the known set returns false with no reply.
 */
#include "platform/builtin_commands/gtk/path_service.h"

#include <glib.h>

#include "platform/builtin_commands/path_commands.h"
#include "platform/gtk/web_view_folders.h"
#include "platform/page_channel/command_args.h"

namespace larkspan {
namespace {

using nlohmann::json;

// An absent result becomes JSON null, so the page sees null rather than an error, e.g. dirname of
// "a" answers null.
json or_null(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// Accepts only an array whose every element is a string; one non-string element, as in ["a", 1],
// rejects the whole list rather than skipping that element.
std::optional<std::vector<std::string>> text_list(const CommandCall& call, std::string_view name) {
  const json* value = command_arg(call, name);
  if (value == nullptr || !value->is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& element : *value) {
    if (!element.is_string()) return std::nullopt;
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace

Result<void> PathService::setup(const ShellHandle& handle) {
  handle_ = handle;
  return {};
}

// An unknown name gives nothing, which resolve_directory turns into an invalid-argument reply;
// "appCache" also gives nothing when the shell has no data folder.
std::optional<std::string> PathService::directory(std::string_view name) const {
  if (name == "appData") return (*handle_)->data_dir();
  if (name == "appCache") {
    auto data = (*handle_)->data_dir();
    if (!data) return std::nullopt;
    return web_view_cache_folder(*data);
  }
  if (name == "home") return std::string(g_get_home_dir());
  if (name == "temp") return std::string(g_get_tmp_dir());
  return std::nullopt;
}

bool PathService::handle_command(std::string_view command, CommandCall& call) {
  if (command == "join") {
    auto parts = text_list(call, "paths");
    // Join is handled apart from the single-path commands because its argument is a list named
    // "paths", not a "path" text.
    call.reply(parts ? CommandReply::resolve(join_paths(*parts)) : invalid_arg(command, "paths"));
    return true;
  }
  if (command == "resolve_directory") {
    auto name = text_arg(call, "directory");
    auto base = name ? directory(*name) : std::nullopt;
    if (!base) {
      call.reply(invalid_arg(command, "directory"));
    } else {
      // A missing "path" argument joins as empty, which join_paths skips, so the folder itself
      // comes back normalized.
      call.reply(CommandReply::resolve(join_paths({*base, text_arg(call, "path").value_or("")})));
    }
    return true;
  }
  // Only these five share the single "path" argument; anything else is not this service's command.
  if (command != "normalize" && command != "dirname" && command != "basename" &&
      command != "extname" && command != "is_absolute") {
    return false;
  }
  auto path = text_arg(call, "path");
  if (!path) {
    call.reply(invalid_arg(command, "path"));
  } else if (command == "normalize") {
    call.reply(CommandReply::resolve(normalize_path(*path)));
  } else if (command == "dirname") {
    call.reply(CommandReply::resolve(or_null(path_dirname(*path))));
  } else if (command == "basename") {
    call.reply(
        CommandReply::resolve(or_null(path_basename(*path, text_arg(call, "ext").value_or("")))));
  } else if (command == "extname") {
    call.reply(CommandReply::resolve(or_null(path_extname(*path))));
  } else {
    // This branch is "is_absolute", the only command left after the check above.
    call.reply(CommandReply::resolve(path_is_absolute(*path)));
  }
  return true;
}

}  // namespace larkspan
