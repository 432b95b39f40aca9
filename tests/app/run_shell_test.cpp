/*
 * Checks register_shell against a builder that only records what it is given. Services must arrive
 * in a fixed order, the dispatcher and setup hook must be set, and the single window hook must
 * turn a close request on the main window into a hide. A second test checks that the setup built
 * from the embedded context names the server by its host alone.
 */
#include "app/run_shell.h"

#include <gtest/gtest.h>

#include "app/app_setup_from_context.h"
#include "shell/quick_add.h"
#include "support/in_memory_icon_source.h"
#include "support/in_memory_runtime.h"

namespace larkspan {
namespace {

// Records what run_shell hands the builder, in order.
class RecordingBuilder final : public ShellBuilder {
 public:
  void set_dispatcher(CommandDispatcher hook) override { dispatcher = std::move(hook); }
  void set_setup_hook(SetupHook hook) override { setup = std::move(hook); }
  void add_window_event_hook(WindowEventHook hook) override {
    window_hooks.push_back(std::move(hook));
  }
  // Nothing in these tests starts the shell; run only returns an error.
  Error run(AppSetup) override { return Error{"not run here"}; }

  std::vector<std::string> names;
  CommandDispatcher dispatcher;
  SetupHook setup;
  std::vector<WindowEventHook> window_hooks;

 protected:
  // Records the service name and ignores the state callback, so `names` keeps the registration
  // order.
  void add_service(std::shared_ptr<ShellService> service,
                   std::function<void(StateRegistry&)>) override {
    names.emplace_back(service->name());
  }
};

TEST(RegisterShell, RegistersTheServicesInTheirOrderThenTheHooks) {
  RecordingBuilder builder;
  register_shell(builder, QUICK_ADD_HOTKEY, std::make_shared<UpdaterPlugin>());
  EXPECT_EQ(builder.names,
            (std::vector<std::string>{"single-instance", "shell", "notification", "autostart",
                                      "window-state", "updater", "global-shortcut"}));
  EXPECT_TRUE(builder.dispatcher);
  EXPECT_TRUE(builder.setup);
  ASSERT_EQ(builder.window_hooks.size(), 1u);

  // The in-memory runtime's call log shows what the hook did to the window.
  auto runtime = std::make_shared<testing::InMemoryRuntime>();
  auto window = runtime->add_window("main");
  WindowEvent close(WindowEvent::Kind::close_requested);
  builder.window_hooks[0](*window, close);
  // The close is cancelled and the window is hidden instead.
  EXPECT_TRUE(close.close_cancelled());
  EXPECT_EQ(runtime->calls(), std::vector<std::string>{"main.hide"});
}

// The runtime resolves the server's name ahead only if the setup names the host alone.
TEST(AppSetupFromContext, NamesTheApplicationServerHost) {
  testing::InMemoryIconSource icons({32, 32});
  auto context = std::make_shared<ShellContext>(build_context(AssetTable::embedded(), icons));
  EXPECT_EQ(app_setup_from_context(context).server_host, "app.vantorel.in");
}

}  // namespace
}  // namespace larkspan
