#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace larkspan {

// One window's saved geometry and states, in physical pixels.
struct WindowRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

// Window label to record.
using WindowStates = std::map<std::string, WindowRecord, std::less<>>;

// A record equal to the default one counts as nothing saved.
bool is_empty_record(const WindowRecord& record);

// Pretty-printed with two blanks per level, members in their fixed order, no final line break.
std::string write_window_states(const WindowStates& states);

// Strict: one object of records (each an object of all ten members, none twice, or an array of
// the ten values in order) and nothing after it but white space. Nothing when anything is wrong.
std::optional<WindowStates> read_window_states(std::string_view text);

}  // namespace larkspan
