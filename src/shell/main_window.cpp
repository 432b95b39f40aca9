#include "shell/main_window.h"

namespace larkspan {

void show_main_window(const ShellHandle& handle) {
  auto window = handle->find_window(kMainWindowLabel);
  if (window == nullptr) return;
  window->unminimize();
  window->show();
  window->focus();
}

void hide_on_close(ShellWindow& window, WindowEvent& event) {
  if (event.kind() != WindowEvent::Kind::close_requested) return;
  window.hide();
  event.cancel_close();
}

void handle_second_instance(const ShellHandle& handle, std::vector<std::string> /*args*/,
                            std::string /*working_folder*/) {
  show_main_window(handle);
}

}  // namespace larkspan
