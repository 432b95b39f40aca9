#include "platform/gtk/gtk_runtime.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

#include "platform/gtk/ui_thread.h"
#include "platform/gtk/web_view_folders.h"
#include "platform/gtk/web_window.h"
#include "platform/notices/gtk/notice_display.h"
#include "platform/tray/gtk/tray_status_icon.h"
#include "platform/xdg_base_folder.h"

namespace larkspan {
namespace {

// The website data and cache of the web views, kept between runs under the application's
// data folder. Without that folder every storage of the web view stays in memory: WebKit's own
// defaults would follow HOME even where the shell does not, and write where it never looks.
GObjectPtr<WebKitWebContext> make_web_context(const std::optional<std::string>& data_dir) {
  if (!data_dir) return GObjectPtr<WebKitWebContext>(webkit_web_context_new_ephemeral());
  const std::string data = web_view_data_folder(*data_dir);
  const std::string cache = web_view_cache_folder(*data_dir);
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  // Cookies are kept in memory unless given a file of their own.
  const std::string cookies = data + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return GObjectPtr<WebKitWebContext>(
      webkit_web_context_new_with_website_data_manager(manager.get()));
}

// A copy of the window list, taken under its lock: GTK calls made on the windows emit signals
// whose handlers may look windows up again, so they are made without the lock.
template <class WindowMap>
std::vector<std::shared_ptr<WebWindow>> copy_windows(std::mutex& mutex, const WindowMap& windows) {
  std::lock_guard lock(mutex);
  std::vector<std::shared_ptr<WebWindow>> copy;
  for (const auto& [label, window] : windows) copy.push_back(window);
  return copy;
}

}  // namespace

GtkShellRuntime::GtkShellRuntime(AppSetup setup, std::vector<std::string> process_args,
                                 std::vector<std::shared_ptr<ShellService>> services,
                                 CommandDispatcher dispatcher,
                                 std::vector<WindowEventHook> window_hooks, std::string call_key)
    : setup_(std::move(setup)),
      process_args_(std::move(process_args)),
      services_(std::move(services)),
      dispatcher_(std::move(dispatcher)),
      window_hooks_(std::move(window_hooks)),
      call_key_(std::move(call_key)),
      tray_(std::make_unique<TrayStatusIcon>([this] { return ShellHandle(shared_from_this()); })),
      web_context_(make_web_context(data_dir())),
      notices_([identifier = setup_.identifier](const DesktopNotice& notice) {
        display_notice(identifier, notice);
      }) {
  // The startup page's first request goes to the application server: its name is resolved
  // while the web process starts rather than after.
  if (!setup_.server_host.empty()) {
    webkit_web_context_prefetch_dns(web_context_.get(), setup_.server_host.c_str());
  }
}

GtkShellRuntime::~GtkShellRuntime() = default;

std::shared_ptr<ShellWindow> GtkShellRuntime::find_window(std::string_view label) {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

Result<void> GtkShellRuntime::deliver_event(std::string_view name, std::string_view payload_json) {
  // Every web view gets the event even when an earlier one could not take it.
  Result<void> delivered;
  for (const auto& window : copy_windows(windows_mutex_, windows_)) {
    if (auto sent = window->deliver_event(name, payload_json); !sent && delivered) delivered = sent;
  }
  return delivered;
}

Result<void> GtkShellRuntime::deliver_event_to(std::string_view label, std::string_view name,
                                               std::string_view payload_json) {
  auto window = find_window(label);
  if (window == nullptr) return {};
  return std::static_pointer_cast<WebWindow>(window)->deliver_event(name, payload_json);
}

void GtkShellRuntime::exit_shell(int code) {
  run_on_ui([this, code] {
    exit_code_ = code;
    gtk_main_quit();
  });
}

void GtkShellRuntime::show_notice(DesktopNotice notice) {
  notices_.show(std::move(notice));
}

void GtkShellRuntime::spawn_task(std::function<void()> task) {
  tasks_.spawn(std::move(task));
}

void GtkShellRuntime::run_on_ui(std::function<void()> work) {
  if (on_ui_thread()) {
    work();
  } else {
    post_to_ui(std::move(work));
  }
}

std::vector<std::string> GtkShellRuntime::process_args() {
  return process_args_;
}

std::optional<std::string> GtkShellRuntime::data_dir() {
  auto base = xdg_base_folder("XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return (*base / setup_.identifier).string();
}

void GtkShellRuntime::prepare_exit() {
  tray_->remove_icon();
  run_on_ui([this] {
    // Hiding only tidies the screen: the installer starts and the process ends either way.
    for (const auto& window : copy_windows(windows_mutex_, windows_)) {
      ignore_failure(window->hide());
    }
  });
}

void GtkShellRuntime::exit_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

ShellService* GtkShellRuntime::find_service(std::string_view name) const {
  for (const auto& service : services_) {
    if (service->name() == name) return service.get();
  }
  return nullptr;
}

void GtkShellRuntime::raise_window_event(ShellWindow& window, WindowEvent& event) const {
  for (const auto& hook : window_hooks_) hook(window, event);
}

void GtkShellRuntime::create_windows() {
  for (const auto& options : setup_.windows) {
    auto window = WebWindow::create(*this, options);
    {
      std::lock_guard lock(windows_mutex_);
      windows_.emplace(options.label, window);
    }
    for (const auto& service : services_) service->window_created(*window);
  }
}

}  // namespace larkspan
