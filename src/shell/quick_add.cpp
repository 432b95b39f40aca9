#include "shell/quick_add.h"

#include "platform/page_channel/page_events.h"
#include "shell/main_window.h"

namespace larkspan {

void quick_add(const ShellHandle& handle) {
  show_main_window(handle);
  // Nothing is queued for a page: a press the page cannot take is lost, and the window is up.
  ignore_failure(emit_to_page(handle, "quick-add", nullptr));
}

void handle_shortcut(const Hotkey& quick_add_hotkey, const ShellHandle& handle, const Hotkey& fired,
                     HotkeyState state) {
  if (fired != quick_add_hotkey || state == HotkeyState::released) return;
  quick_add(handle);
}

}  // namespace larkspan
