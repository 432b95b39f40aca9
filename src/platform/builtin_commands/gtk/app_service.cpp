/*
 * Answers the four "app" commands from the strings given at construction; the toolkit version
 * comes from the linked WebKit library's major, minor and micro numbers joined by dots, e.g.
 * "2.40.1".
 */
#include "platform/builtin_commands/gtk/app_service.h"

#include <webkit2/webkit2.h>

namespace larkspan {

bool AppService::handle_command(std::string_view command, CommandCall& call) {
  std::string answer;
  if (command == "name") {
    answer = product_name_;
  } else if (command == "version") {
    answer = version_;
  } else if (command == "identifier") {
    answer = identifier_;
  } else if (command == "toolkit_version") {
    answer = std::to_string(webkit_get_major_version()) + "." +
             std::to_string(webkit_get_minor_version()) + "." +
             std::to_string(webkit_get_micro_version());
  } else {
    // Returns false without replying, so the caller learns the command is not this service's.
    return false;
  }
  call.reply(CommandReply::resolve(answer));
  return true;
}

}  // namespace larkspan
