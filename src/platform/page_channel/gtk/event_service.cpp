/*
 * Answers the page's event commands after checking the event name. listen echoes the handler id
 * back, and unlisten resolves with null. emit and emit_to deliver the payload to every page or to
 * one target label. These two dereference the handle stored by setup, so setup must run first.
 */
#include "platform/page_channel/gtk/event_service.h"

#include "platform/gtk/gtk_runtime.h"
#include "platform/page_channel/command_args.h"
#include "platform/page_channel/page_events.h"

namespace larkspan {

Result<void> EventService::setup(const ShellHandle& handle) {
  handle_ = handle;
  return {};
}

bool EventService::handle_command(std::string_view command, CommandCall& call) {
  // Unknown names return false without an answer, so the caller sends its not-found rejection.
  if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to") {
    return false;
  }
  auto event = text_arg(call, "event");
  if (!event || !is_valid_event_name(*event)) {
    call.reply(invalid_arg(command, "event"));
    return true;
  }
  if (command == "listen") {
    const nlohmann::json* id = command_arg(call, "handler");
    if (id == nullptr || !id->is_number_integer()) {
      call.reply(invalid_arg(command, "handler"));
    } else {
      call.reply(CommandReply::resolve(*id));
    }
    return true;
  }
  if (command == "unlisten") {
    call.reply(CommandReply::resolve(nullptr));
    return true;
  }
  const nlohmann::json* payload = command_arg(call, "payload");
  // A missing payload is sent as JSON null.
  nlohmann::json value = payload == nullptr ? nullptr : *payload;
  // The page's call resolves whether or not the pages took the event: nothing is queued, so a
  // page without listeners simply misses it.
  if (command == "emit") {
    ignore_failure(emit_to_page(*handle_, *event, value));
  } else {
    auto target = text_arg(call, "target");
    if (!target) {
      call.reply(invalid_arg(command, "target"));
      return true;
    }
    // The cast takes the runtime to be a GtkShellRuntime in order to reach deliver_event_to. The
    // payload goes as JSON text, with invalid UTF-8 replaced.
    ignore_failure(static_cast<GtkShellRuntime&>(handle_->runtime())
                       .deliver_event_to(
                           *target, *event,
                           value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  }
  call.reply(CommandReply::resolve(nullptr));
  return true;
}

}  // namespace larkspan
