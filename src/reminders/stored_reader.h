#pragma once

#include <string_view>

#include "base/result.h"
#include "reminders/reminder.h"

namespace larkspan {

// Reads the whole text of the reminders file as one `Stored`, strictly: a member named twice,
// a missing member, a value of the wrong type or anything but whitespace after the value
// refuses the whole text. Every message ends with " at line L column C", where C counts the
// bytes read on that line (the column of the last byte read).
Result<Stored> parse_stored(std::string_view text);

}  // namespace larkspan
