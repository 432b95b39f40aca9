/*
 * Handles the page's listen, unlisten, emit and emit_to commands, and returns false for any other
 * command so another handler can take it. Every handled call needs a valid `event` text in an
 * object argument, or it is rejected naming that argument. listen only echoes its integer handler
 * id and unlisten only resolves with null. emit sends the payload to all pages through
 * emit_to_page, and emit_to sends it to the window labelled `target`. setup must run first,
 * because emits dereference the stored handle.
 */
#include "platform/gtk/event_service.h"

#include "platform/gtk/gtk_runtime.h"
#include "platform/page_events.h"

namespace larkspan {
namespace {

using nlohmann::json;

const json* member(const CommandCall& call, const char* name) {
  const auto* args = std::get_if<json>(&call.payload);
  if (args == nullptr || !args->is_object()) return nullptr;
  auto it = args->find(name);
  return it == args->end() ? nullptr : &*it;
}

std::optional<std::string> text_member(const CommandCall& call, const char* name) {
  const json* value = member(call, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// For example, bad_args("emit", "target") rejects with: invalid args `target` for command `emit`.
CommandReply bad_args(std::string_view command, const char* name) {
  return CommandReply::reject("invalid args `" + std::string(name) + "` for command `" +
                              std::string(command) + "`");
}

}  // namespace

std::optional<Error> EventService::setup(const ShellHandle& handle) {
  handle_ = handle;
  return std::nullopt;
}

bool EventService::handle_command(std::string_view command, CommandCall& call) {
  if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to") {
    return false;
  }
  auto event = text_member(call, "event");
  if (!event || !is_valid_event_name(*event)) {
    call.reply(bad_args(command, "event"));
    return true;
  }
  if (command == "listen") {
    const json* id = member(call, "handler");
    if (id == nullptr || !id->is_number_integer()) {
      call.reply(bad_args(command, "handler"));
    } else {
      call.reply(CommandReply::resolve(*id));
    }
    return true;
  }
  if (command == "unlisten") {
    call.reply(CommandReply::resolve(nullptr));
    return true;
  }
  const json* payload = member(call, "payload");
  json value = payload == nullptr ? json() : *payload;
  if (command == "emit") {
    emit_to_page(*handle_, *event, value);
  } else {
    auto target = text_member(call, "target");
    if (!target) {
      call.reply(bad_args(command, "target"));
      return true;
    }
    // The payload is serialised with invalid UTF-8 replaced rather than thrown on. The delivery's
    // result is ignored, so an unknown label still resolves the call with null.
    static_cast<GtkShellRuntime&>(handle_->runtime())
        .deliver_event_to(*target, *event,
                          value.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  call.reply(CommandReply::resolve(nullptr));
  return true;
}

}  // namespace larkspan
