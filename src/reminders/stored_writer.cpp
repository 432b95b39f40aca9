/*
 * Builds the reminders file text as compact JSON: an object with "items" and then "fired", where
 * each reminder is an object with its fields in kReminderFieldNames order. The reader's object
 * forms read this text back.
 */
#include "reminders/stored_writer.h"

#include <cstddef>
#include <string_view>

#include "reminders/json_string.h"

namespace larkspan {

void write_reminder(const Reminder& reminder, std::string& out) {
  out.push_back('{');
  for (std::size_t index = 0; index < kReminderFieldCount; ++index) {
    if (index > 0) out.push_back(',');
    append_json_string(out, kReminderFieldNames[index]);
    out.push_back(':');
    append_json_string(out, reminder_field(reminder, index));
  }
  out.push_back('}');
}

void write_items_field(const std::vector<Reminder>& items, std::string& out) {
  out.append(R"("items":[)");
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (index > 0) out.push_back(',');
    write_reminder(items[index], out);
  }
  out.push_back(']');
}

void write_fired_field(const std::vector<std::string>& fired, std::string& out) {
  out.append(R"(,"fired":[)");
  for (std::size_t index = 0; index < fired.size(); ++index) {
    if (index > 0) out.push_back(',');
    append_json_string(out, fired[index]);
  }
  out.push_back(']');
}

// Must equal the bytes that write_fired_field appends, because set_reminders swaps one fired
// field's size for another within a whole text's size. An empty list gives 11, the length of
// `,"fired":[]`. For n keys the size is 11, plus each key's quoted size, plus n - 1 commas.
std::size_t fired_field_size(const std::vector<std::string>& fired) {
  std::size_t size = std::string_view(R"(,"fired":[])").size() + fired.size();
  for (const std::string& key : fired) size += json_string_size(key);
  return fired.empty() ? size : size - 1;
}

std::string stored_text(const std::vector<Reminder>& items, const std::vector<std::string>& fired) {
  std::string text = "{";
  write_items_field(items, text);
  write_fired_field(fired, text);
  text += '}';
  return text;
}

}  // namespace larkspan
