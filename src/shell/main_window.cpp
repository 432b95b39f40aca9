#include "shell/main_window.h"

namespace larkspan {

void show_main_window(const ShellHandle& handle) {
  auto window = handle->find_window(kMainWindowLabel);
  if (window == nullptr) return;
  // Every step is asked for whatever the one before gave: a window that could not be
  // unminimized may still come to the front.
  ignore_failure(window->unminimize());
  ignore_failure(window->show());
  ignore_failure(window->focus());
}

void hide_on_close(ShellWindow& window, WindowEvent& event) {
  if (event.kind() != WindowEvent::Kind::close_requested) return;
  // Closing never ends the program, so the close is cancelled even when hiding failed.
  ignore_failure(window.hide());
  event.cancel_close();
}

void handle_second_instance(const ShellHandle& handle, std::vector<std::string> /*args*/,
                            std::string /*working_folder*/) {
  show_main_window(handle);
}

}  // namespace larkspan
