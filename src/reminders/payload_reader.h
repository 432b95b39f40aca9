#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "reminders/reminder.h"

namespace larkspan {

// How a parsed value is named in an invalid-type message: "integer `7`", "map", ...
std::string describe_value(const nlohmann::json& value);

// Reads the page's `items` array, already parsed. The parse kept the later of two equal member
// names and holds members in ascending byte order, so no duplicate can be seen here. The first
// bad element refuses the whole list; messages carry no position.
Result<std::vector<Reminder>> reminders_from_value(const nlohmann::json& items_array);

Result<Reminder> reminder_from_object(const nlohmann::json& object);
Result<Reminder> reminder_from_array(const nlohmann::json& array);

}  // namespace larkspan
