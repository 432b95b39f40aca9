#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "reminders/reminder.h"

namespace larkspan {

// The pieces of the reminders file's compact text. A whole `Stored` is "{", the items field,
// the fired field and "}"; every field is written, in field order.

void write_reminder(const Reminder& reminder, std::string& out);
void write_items_field(const std::vector<Reminder>& items, std::string& out);
void write_fired_field(const std::vector<std::string>& fired, std::string& out);
// The bytes that write_fired_field adds for `fired`, found without writing them.
std::size_t fired_field_size(const std::vector<std::string>& fired);

// The whole file text of a `Stored` with these items and fired keys.
std::string stored_text(const std::vector<Reminder>& items, const std::vector<std::string>& fired);

}  // namespace larkspan
