#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "platform/notices/desktop_notice.h"
#include "platform/shell_window.h"
#include "platform/state_registry.h"
#include "platform/tray/tray_service.h"

namespace larkspan {

// The running application as the shell's core sees it. The GTK runtime implements it on this
// machine; tests use an in-memory runtime that records every call.
class ShellRuntime {
 public:
  virtual ~ShellRuntime() = default;

  virtual StateRegistry& state() = 0;
  // Nothing when no window has that exact label.
  virtual std::shared_ptr<ShellWindow> find_window(std::string_view label) = 0;
  // Hands an event whose name was already checked to the listeners registered at this moment
  // in every web view; nothing is queued. An error when some web view could not take it.
  virtual Result<void> deliver_event(std::string_view name, std::string_view payload_json) = 0;
  // Ends the event loop with `code`; the exit hooks run.
  virtual void exit_shell(int code) = 0;
  // Hands the notice to the task runtime for display and returns at once.
  virtual void show_notice(DesktopNotice notice) = 0;
  // Runs `task` detached on the task runtime's worker threads.
  virtual void spawn_task(std::function<void()> task) = 0;
  // Runs `work` on the UI thread: at once when called there, else posted without waiting.
  virtual void run_on_ui(std::function<void()> work) = 0;
  // The process's arguments as started, the program first.
  virtual std::vector<std::string> process_args() = 0;
  // The per-user data folder of the application (the user's data folder joined with the
  // identifier); nothing when it cannot be resolved.
  virtual std::optional<std::string> data_dir() = 0;
  virtual TrayService& tray() = 0;
  // The default window icon of the built-in configuration, when it could be loaded.
  virtual std::optional<RgbaImage> default_window_icon() = 0;
  // Before handing over to an installer: the tray icon goes away and every window hides.
  virtual void prepare_exit() = 0;
  // Ends the process at once with `code`, without the exit hooks.
  [[noreturn]] virtual void exit_process(int code) = 0;
};

// The cloneable handle through which the shell reaches the running application from any
// thread. Copies share one runtime.
class ShellHandle {
 public:
  explicit ShellHandle(std::shared_ptr<ShellRuntime> runtime);

  ShellRuntime& runtime() const { return *runtime_; }
  ShellRuntime* operator->() const { return runtime_.get(); }

  template <class T>
  std::shared_ptr<T> find_state() const {
    return runtime_->state().find_state<T>();
  }
  template <class T>
  bool register_state(std::shared_ptr<T> value) const {
    return runtime_->state().register_state(std::move(value));
  }

 private:
  std::shared_ptr<ShellRuntime> runtime_;
};

}  // namespace larkspan
