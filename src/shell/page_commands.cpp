/*
 * Routes page commands to the shell. dispatch_command answers two names itself; set_reminders
 * reads its `items` argument through extract_items_arg, then hands the list and the current time
 * to the shared Scheduler. Each failure becomes a rejection text, and argument failures are first
 * wrapped by invalid_args_text with the command and key.
 */
#include "shell/page_commands.h"

#include <chrono>
#include <optional>
#include <string>

#include "platform/page_channel/command_args.h"
#include "reminders/payload_reader.h"
#include "reminders/reader_messages.h"
#include "reminders/scheduler.h"

namespace larkspan {
namespace {

using nlohmann::json;

std::string quoted(std::string_view name) {
  return "`" + std::string(name) + "`";
}

// For field "state" and command "set_reminders", this names both in backticks and tells the caller
// to call `.manage()`.
std::string state_text(std::string_view field, std::string_view command) {
  return "state not managed for field " + quoted(field) + " on command " + quoted(command) +
         ". You must call `.manage()` before using this command";
}

// The reader's message for the argument, before it is named in the invalid-arguments text.
Result<std::vector<Reminder>> read_items(std::string_view command, std::string_view key,
                                         const CommandCall& call) {
  const auto* payload = std::get_if<json>(&call.payload);
  if (payload == nullptr) {
    return Error{"command " + std::string(command) + " expected a value for key " +
                 std::string(key) + " but the IPC call used a bytes payload"};
  }
  // find is only asked of an object; any other payload, such as an array or null, counts as a
  // missing key.
  auto member = payload->is_object() ? payload->find(key) : payload->end();
  if (!payload->is_object() || member == payload->end()) {
    return Error{"command " + std::string(command) + " missing required key " + std::string(key)};
  }
  // A member that is present but is not an array is refused with the reader's own type message
  // before any item is read.
  if (!member->is_array()) return Error{invalid_type(describe_value(*member), kExpectingSequence)};
  return reminders_from_value(*member);
}

void set_reminders_command(const ShellHandle& handle, CommandCall& call) {
  // Without a managed Scheduler the call is rejected before its arguments are looked at.
  auto scheduler = handle.find_state<Scheduler>();
  if (scheduler == nullptr) {
    call.reply(CommandReply::reject(state_text("state", call.command)));
    return;
  }
  auto items = extract_items_arg(call.command, "items", call);
  if (!items) {
    call.reply(CommandReply::reject(items.error().message));
    return;
  }
  // The list is set against the time of the call; an empty optional is success and is answered
  // with null.
  std::optional<ListFailure> failure =
      scheduler->set_reminders(std::move(items).value(), std::chrono::system_clock::now());
  if (!failure) {
    call.reply(CommandReply::resolve(nullptr));
    return;
  }
  // The reason never names the user's data folder.
  switch (failure->kind) {
    // A refused list is reported as an invalid `items` argument, while a save failure keeps its
    // own prefix.
    case ListFailure::Kind::refused:
      call.reply(CommandReply::reject(invalid_args_text(call.command, "items", failure->reason)));
      return;
    case ListFailure::Kind::not_saved:
      call.reply(CommandReply::reject("the reminders could not be saved: " + failure->reason));
      return;
  }
}

}  // namespace

Result<std::vector<Reminder>> extract_items_arg(std::string_view command, std::string_view key,
                                                const CommandCall& call) {
  auto items = read_items(command, key, call);
  if (!items) return Error{invalid_args_text(command, key, items.error().message)};
  return items;
}

bool dispatch_command(const ShellHandle& handle, CommandCall& call) {
  if (call.command == "shell_capabilities") {
    call.reply(CommandReply::resolve(kShellCapabilities));
    return true;
  }
  if (call.command == "set_reminders") {
    set_reminders_command(handle, call);
    return true;
  }
  return false;
}

}  // namespace larkspan
