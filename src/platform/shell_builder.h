#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "platform/app_setup.h"
#include "platform/page_channel/command_call.h"
#include "platform/shell_service.h"
#include "platform/window_event.h"

namespace larkspan {

// Runs once at the event loop's first ready event, after the windows were created.
using SetupHook = std::function<Result<void>(const ShellHandle&)>;

// Collects the services and hooks of the application, then runs it.
class ShellBuilder {
 public:
  virtual ~ShellBuilder() = default;

  // A service of a type of its own is also registered as shared state under that type, so
  // that the shell finds it with find_state<Service>().
  template <class Service>
  void register_service(std::shared_ptr<Service> service) {
    add_service(service, [service](StateRegistry& state) {
      if constexpr (!std::is_same_v<Service, ShellService>) state.register_state(service);
    });
  }

  virtual void set_dispatcher(CommandDispatcher dispatcher) = 0;
  virtual void set_setup_hook(SetupHook hook) = 0;
  virtual void add_window_event_hook(WindowEventHook hook) = 0;
  // Builds and runs the application. Returns only an error; a normal end exits the process.
  virtual Error run(AppSetup setup) = 0;

 protected:
  virtual void add_service(std::shared_ptr<ShellService> service,
                           std::function<void(StateRegistry&)> register_state) = 0;
};

// The builder of this machine's runtime, for a process started with `process_args` (the
// program first).
std::unique_ptr<ShellBuilder> make_shell_builder(std::vector<std::string> process_args);

}  // namespace larkspan
