#include "shell/tray_menu.h"

#include "platform/page_channel/page_events.h"
#include "shell/main_window.h"
#include "shell/quick_add.h"
#include "updates/pending_update.h"

namespace larkspan {
namespace {

void sync_now(const ShellHandle& handle) {
  show_main_window(handle);
  // Nothing is queued for a page: one that cannot take the event now syncs on its own later.
  ignore_failure(emit_to_page(handle, "sync-now", nullptr));
}

// The page reloads (the startup page too, which then checks again), and the window comes back.
void reload(const ShellHandle& handle) {
  // The window comes back even when the page could not be told to reload.
  if (auto window = handle->find_window(kMainWindowLabel)) {
    ignore_failure(window->run_script("location.reload()"));
  }
  show_main_window(handle);
}

}  // namespace

void handle_tray_menu(const ShellHandle& handle, const std::string& id) {
  if (id == "show") {
    show_main_window(handle);
  } else if (id == "quick-add") {
    quick_add(handle);
  } else if (id == "sync") {
    sync_now(handle);
  } else if (id == "reload") {
    reload(handle);
  } else if (id == "update") {
    install_pending_update(handle);
  } else if (id == "quit") {
    handle->exit_shell(0);
  }
}

void handle_tray_click(const ShellHandle& handle, const TrayIconEvent& event) {
  if (event.kind == TrayIconEvent::Kind::click && event.button == TrayIconEvent::Button::left &&
      event.state == TrayIconEvent::ButtonState::up) {
    show_main_window(handle);
  }
}

}  // namespace larkspan
