#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/page_channel/command_call.h"
#include "reminders/reminder.h"

namespace larkspan {

// The answer of `shell_capabilities`, in this order.
inline constexpr std::array<std::string_view, 4> kShellCapabilities{
    "reminders", "quick-add-shortcut", "updater", "sync-now"};

// The shell's own page commands, `shell_capabilities` and `set_reminders`, answered before it
// returns true. Any other name returns false and leaves the call unanswered.
bool dispatch_command(const ShellHandle& handle, CommandCall& call);

// The reminder list in the payload member `key`, or the whole invalid-arguments text.
Result<std::vector<Reminder>> extract_items_arg(std::string_view command, std::string_view key,
                                                const CommandCall& call);

}  // namespace larkspan
