/*
 * Starts the desktop shell in a fixed order: register the services and hooks on a builder, build
 * the shell context on a large-stack thread, configure the updater from that context, then run the
 * builder with the setup made from the context. The updater is registered before the context
 * exists, so it is configured only afterwards, and this must happen before the run, because its
 * `setup` fails when it is unconfigured. Any failure at these stages ends the process with a fatal
 * report.
 */
#include "app/run_shell.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/app_setup_from_context.h"
#include "app/setup_shell.h"
#include "app/updater_plugin.h"
#include "base/fatal.h"
#include "config/icon_group.h"
#include "config/identity.h"
#include "config/shell_context.h"
#include "platform/icon_decoder.h"
#include "platform/launching/external_opener.h"
#include "platform/login_start/login_launcher.h"
#include "platform/notices/notice_service.h"
#include "platform/single_instance/single_instance.h"
#include "platform/thread_with_stack.h"
#include "platform/window_state/window_state_keeper.h"
#include "shell/main_window.h"
#include "shell/page_commands.h"
#include "shell/quick_add.h"

namespace larkspan {
namespace {

// Must stay in step with the "8MiB" in the thread-creation failure message below.
constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
constexpr const char* kContextThreadName = "larkspan-context";

// The thread's own failure report, then the line saying what failed; no exit hooks.
[[noreturn]] void context_failed(const std::string& report) {
  std::string lines = "thread '" + std::string(kContextThreadName) + "' failed: " + report +
                      "\nlarkspan: the built-in context failed during its creation\n";
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(kFatalExitStatus);
}

// The icon images are collected before the thread starts, and the thread body only reads them
// through `*icons`.
std::shared_ptr<const ShellContext> build_context_on_thread() {
  std::vector<EncodedIcon> images;
  for (const auto& image : icon_group()) images.push_back({image.size, image.png});
  auto icons = make_window_icon_source(std::move(images));

  std::shared_ptr<const ShellContext> context;
  std::string failure;
  Result<void> ran = run_on_thread_with_stack(kContextThreadName, kContextStackBytes, [&] {
    // Exceptions do not cross a thread boundary, so each one is caught in the body and kept as
    // text for the caller.
    try {
      context =
          std::make_shared<const ShellContext>(context_thread_body(AssetTable::embedded(), *icons));
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "an unknown failure";
    }
  });
  // A false `ran` means the thread itself could not be made; a null context afterwards means the
  // body threw, and `failure` holds its message.
  if (!ran) fatal_stop("unable to create thread with 8MiB stack: " + ran.error().message);
  if (context == nullptr) context_failed(failure);
  return context;
}

}  // namespace

void register_shell(ShellBuilder& builder, const Hotkey& quick_add_hotkey,
                    const std::shared_ptr<UpdaterPlugin>& updater) {
  builder.register_service(
      make_single_instance_guard(std::string(kIdentifier), &handle_second_instance));
  builder.register_service(make_external_opener());
  builder.register_service(make_notice_service());
  builder.register_service(make_login_launcher(std::string(kProductName), {"--minimized"}));
  builder.register_service(make_window_state_keeper());
  builder.register_service(updater);
  // The hotkey is captured by value, so the handler keeps its own copy after this call returns.
  builder.register_service(make_hotkey_service(
      [quick_add_hotkey](const ShellHandle& handle, const Hotkey& fired, HotkeyState state) {
        handle_shortcut(quick_add_hotkey, handle, fired, state);
      }));

  builder.set_dispatcher(&dispatch_command);
  builder.set_setup_hook([quick_add_hotkey](const ShellHandle& handle) {
    return setup_shell(handle, quick_add_hotkey);
  });
  builder.add_window_event_hook(&hide_on_close);
}

void run_shell(int argc, char** argv) {
  auto builder = make_shell_builder({argv, argv + argc});
  auto updater = std::make_shared<UpdaterPlugin>();
  register_shell(*builder, QUICK_ADD_HOTKEY, updater);
  auto context = build_context_on_thread();
  // This must come before `run`, because `UpdaterPlugin::setup` refuses to work while `settings_`
  // is empty.
  updater->configure(context->update_settings, context->package.name, context->package.version);
  // The context is moved into the setup, so it lives as long as the runtime holds that setup;
  // `run` hands back only an error.
  Error error = builder->run(app_setup_from_context(std::move(context)));
  fatal_stop("the application failed to run: " + error.message);
}

}  // namespace larkspan
