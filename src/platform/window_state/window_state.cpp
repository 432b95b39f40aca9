#include "platform/window_state/window_state.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <set>
#include <vector>

namespace larkspan {
namespace {

using Json = nlohmann::json;

constexpr std::array<const char*, 10> kMembers{"width",     "height",    "x",         "y",
                                               "prev_x",    "prev_y",    "maximized", "visible",
                                               "decorated", "fullscreen"};

// Thrown at the first bad value, at whatever depth, and caught by read_window_states: a file
// reads whole or not at all, and the small readers below need no error path of their own.
// It never leaves this file.
struct BadRecord {};

template <class Int>
Int integer(const Json& value) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) throw BadRecord{};
    return static_cast<Int>(number);
  }
  if (!value.is_number_integer()) throw BadRecord{};
  auto number = value.get<std::int64_t>();
  if (number < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
      number > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
    throw BadRecord{};
  }
  return static_cast<Int>(number);
}

bool boolean(const Json& value) {
  if (!value.is_boolean()) throw BadRecord{};
  return value.get<bool>();
}

// The ten values in member order, from either form.
std::array<const Json*, 10> values_of(const Json& record) {
  std::array<const Json*, 10> values{};
  if (record.is_array()) {
    if (record.size() != values.size()) throw BadRecord{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = &record[i];
    return values;
  }
  if (!record.is_object()) throw BadRecord{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto it = record.find(kMembers[i]);
    if (it == record.end()) throw BadRecord{};
    values[i] = &*it;
  }
  return values;
}

WindowRecord record_from(const Json& json) {
  auto v = values_of(json);
  return WindowRecord{integer<std::uint32_t>(*v[0]),
                      integer<std::uint32_t>(*v[1]),
                      integer<std::int32_t>(*v[2]),
                      integer<std::int32_t>(*v[3]),
                      integer<std::int32_t>(*v[4]),
                      integer<std::int32_t>(*v[5]),
                      boolean(*v[6]),
                      boolean(*v[7]),
                      boolean(*v[8]),
                      boolean(*v[9])};
}

// The parsed value keeps only the last of repeated names; this catches them while parsing.
Json parse_without_repeated_names(std::string_view text) {
  std::vector<std::set<std::string>> open_objects;
  bool repeated = false;
  Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
    if (event == Json::parse_event_t::object_end) open_objects.pop_back();
    if (event == Json::parse_event_t::key && !open_objects.back().insert(parsed).second) {
      repeated = true;
    }
    return true;
  };
  Json json = Json::parse(text, watch, false);
  if (repeated) return Json::value_t::discarded;
  return json;
}

}  // namespace

bool is_empty_record(const WindowRecord& record) {
  return record == WindowRecord{};
}

std::string write_window_states(const WindowStates& states) {
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  // The labels are unique already: appending skips the look-up that each insert by name makes
  // in an ordered object, which would make saving quadratic in the number of labels.
  auto& members = table.get_ref<nlohmann::ordered_json::object_t&>();
  members.reserve(states.size());
  for (const auto& [label, r] : states) {
    members.emplace_back(label, nlohmann::ordered_json{{"width", r.width},
                                                       {"height", r.height},
                                                       {"x", r.x},
                                                       {"y", r.y},
                                                       {"prev_x", r.prev_x},
                                                       {"prev_y", r.prev_y},
                                                       {"maximized", r.maximized},
                                                       {"visible", r.visible},
                                                       {"decorated", r.decorated},
                                                       {"fullscreen", r.fullscreen}});
  }
  return table.dump(2);
}

std::optional<WindowStates> read_window_states(std::string_view text) {
  Json json = parse_without_repeated_names(text);
  if (!json.is_object()) return std::nullopt;
  WindowStates states;
  try {
    for (const auto& [label, record] : json.items()) states[label] = record_from(record);
  } catch (const BadRecord&) {
    return std::nullopt;
  }
  return states;
}

}  // namespace larkspan
