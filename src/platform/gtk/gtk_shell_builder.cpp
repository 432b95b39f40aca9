#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sodium.h>

#include <csignal>

#include "base/fatal.h"
#include "platform/builtin_commands/gtk/builtin_services.h"
#include "platform/gtk/asset_scheme.h"
#include "platform/gtk/gtk_runtime.h"
#include "platform/gtk/ui_thread.h"
#include "platform/shell_builder.h"

namespace larkspan {
namespace {

// 128 random bits as hex, fresh for every run.
std::string make_call_key() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// The desktop's end of the session (and Ctrl+C) ends the program normally, with the exit hooks.
// Until the loop runs, the quiet exit that main set up stays in place: before the windows exist
// there is nothing to save, so nothing is written.
void end_on_signals(GtkShellRuntime& runtime) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          static_cast<GtkShellRuntime*>(data)->exit_shell(0);
          return G_SOURCE_CONTINUE;
        },
        &runtime);
  }
}

// Library log messages are silenced: the standard streams carry only the program's own lines,
// its fatal reports and the few failures its parts report as they happen.
void silence_library_logs() {
  g_log_set_writer_func(
      [](GLogLevelFlags, const GLogField*, gsize, gpointer) { return G_LOG_WRITER_HANDLED; },
      nullptr, nullptr);
}

class GtkShellBuilder final : public ShellBuilder {
 public:
  explicit GtkShellBuilder(std::vector<std::string> process_args)
      : process_args_(std::move(process_args)) {}

  void set_dispatcher(CommandDispatcher dispatcher) override {
    dispatcher_ = std::move(dispatcher);
  }
  void set_setup_hook(SetupHook hook) override { setup_hook_ = std::move(hook); }
  void add_window_event_hook(WindowEventHook hook) override {
    window_hooks_.push_back(std::move(hook));
  }
  Error run(AppSetup setup) override;

 protected:
  void add_service(std::shared_ptr<ShellService> service,
                   std::function<void(StateRegistry&)> register_state) override {
    services_.push_back({std::move(service), std::move(register_state)});
  }

 private:
  struct Registered {
    std::shared_ptr<ShellService> service;
    std::function<void(StateRegistry&)> register_state;
  };

  std::vector<std::string> process_args_;
  std::vector<Registered> services_;
  CommandDispatcher dispatcher_;
  SetupHook setup_hook_;
  std::vector<WindowEventHook> window_hooks_;
};

Error GtkShellBuilder::run(AppSetup setup) {
  silence_library_logs();
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the X11 display"};
  if (sodium_init() < 0) return Error{"cannot set up the random source"};
  mark_ui_thread();

  // The platform's own services come first, then the registered ones in their order.
  std::vector<std::shared_ptr<ShellService>> builtins = make_builtin_services(setup);
  std::vector<std::shared_ptr<ShellService>> services = builtins;
  for (const auto& registered : services_) services.push_back(registered.service);
  auto serve = setup.serve_asset;
  auto runtime = std::make_shared<GtkShellRuntime>(std::move(setup), std::move(process_args_),
                                                   services, std::move(dispatcher_),
                                                   std::move(window_hooks_), make_call_key());
  register_asset_scheme(runtime->web_context(), std::move(serve));
  ShellHandle handle(runtime);
  for (const auto& builtin : builtins) {
    if (auto set_up = builtin->setup(handle); !set_up) return set_up.error();
  }
  for (const auto& registered : services_) {
    registered.register_state(runtime->state());
    if (auto set_up = registered.service->setup(handle); !set_up) return set_up.error();
  }

  // The first ready event of the loop: the windows, then the setup hook once.
  post_to_ui([runtime, handle, hook = std::move(setup_hook_)] {
    end_on_signals(*runtime);
    runtime->create_windows();
    if (!hook) return;
    if (auto set_up = hook(handle); !set_up) {
      fatal_stop("Failed to setup app: " + set_up.error().message);
    }
  });
  gtk_main();

  for (const auto& service : runtime->services()) service->on_exit();
  runtime->exit_process(runtime->exit_code());
}

}  // namespace

std::unique_ptr<ShellBuilder> make_shell_builder(std::vector<std::string> process_args) {
  return std::make_unique<GtkShellBuilder>(std::move(process_args));
}

}  // namespace larkspan
