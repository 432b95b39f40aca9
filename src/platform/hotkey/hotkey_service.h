#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/shell_service.h"

namespace larkspan {

// A system-wide hotkey: modifier bits (Alt 0x1, Control 0x8, Meta 0x40, Shift 0x200,
// Super 0x2000), an identifier (modifiers << 16 | key) and the physical key code.
struct Hotkey {
  std::uint32_t modifiers = 0;
  std::uint32_t id = 0;
  std::uint8_t key = 0;

  friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

enum class HotkeyState { pressed, released };

// Called on the UI thread for every press and release of a registered hotkey.
using HotkeyHandler = std::function<void(const ShellHandle&, const Hotkey&, HotkeyState)>;

class HotkeyService : public ShellService {
 public:
  std::string_view name() const override { return "global-shortcut"; }
  // An error when the hotkey cannot be had (for example another program holds it).
  virtual Result<void> register_hotkey(const Hotkey& hotkey) = 0;
};

std::shared_ptr<HotkeyService> make_hotkey_service(HotkeyHandler handler);

}  // namespace larkspan
