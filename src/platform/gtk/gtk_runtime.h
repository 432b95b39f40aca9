#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_setup.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/notices/gtk/notice_thread.h"
#include "platform/page_channel/command_call.h"
#include "platform/shell_runtime.h"
#include "platform/shell_service.h"
#include "platform/task_pool.h"
#include "platform/tray/gtk/tray_status_icon.h"
#include "platform/window_event.h"

namespace larkspan {

class WebWindow;

// The running application on GTK 3 and WebKitGTK: windows with web views, the command channel,
// page events, shared state, the task runtime and the end of the event loop.
class GtkShellRuntime final : public ShellRuntime,
                              public std::enable_shared_from_this<GtkShellRuntime> {
 public:
  GtkShellRuntime(AppSetup setup, std::vector<std::string> process_args,
                  std::vector<std::shared_ptr<ShellService>> services, CommandDispatcher dispatcher,
                  std::vector<WindowEventHook> window_hooks, std::string call_key);
  ~GtkShellRuntime() override;

  StateRegistry& state() override { return state_; }
  std::shared_ptr<ShellWindow> find_window(std::string_view label) override;
  Result<void> deliver_event(std::string_view name, std::string_view payload_json) override;
  void exit_shell(int code) override;
  void show_notice(DesktopNotice notice) override;
  void spawn_task(std::function<void()> task) override;
  void run_on_ui(std::function<void()> work) override;
  std::vector<std::string> process_args() override;
  std::optional<std::string> data_dir() override;
  TrayService& tray() override { return *tray_; }
  std::optional<RgbaImage> default_window_icon() override { return setup_.window_icon; }
  void prepare_exit() override;
  [[noreturn]] void exit_process(int code) override;

  // Delivers to the web views whose label is `label` only.
  Result<void> deliver_event_to(std::string_view label, std::string_view name,
                                std::string_view payload_json);

  const AppSetup& app_setup() const { return setup_; }
  const std::string& call_key() const { return call_key_; }
  ShellService* find_service(std::string_view name) const;
  // The shell's dispatcher; false when it does not handle the call.
  bool dispatch(CommandCall& call) {
    return dispatcher_ && dispatcher_(ShellHandle(shared_from_this()), call);
  }
  void raise_window_event(ShellWindow& window, WindowEvent& event) const;
  const std::vector<std::shared_ptr<ShellService>>& services() const { return services_; }

  // Creates the windows of the setup, hidden, and lets every service see each one.
  void create_windows();
  WebKitWebContext* web_context() const { return web_context_.get(); }
  int exit_code() const { return exit_code_; }

 private:
  AppSetup setup_;
  std::vector<std::string> process_args_;
  std::vector<std::shared_ptr<ShellService>> services_;
  CommandDispatcher dispatcher_;
  std::vector<WindowEventHook> window_hooks_;
  std::string call_key_;
  StateRegistry state_;
  std::unique_ptr<TrayStatusIcon> tray_;
  GObjectPtr<WebKitWebContext> web_context_;
  std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<WebWindow>, std::less<>> windows_;
  std::atomic<int> exit_code_ = 0;
  NoticeThread notices_;
  TaskPool tasks_{2};
};

}  // namespace larkspan
