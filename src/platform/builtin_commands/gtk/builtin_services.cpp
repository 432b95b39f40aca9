/*
 * Builds the runtime's five built-in page-command services as one list; only the app service takes
 * values from the setup, namely its product name, version and identifier, while the others start
 * empty.
 */
#include "platform/builtin_commands/gtk/builtin_services.h"

#include "platform/builtin_commands/gtk/app_service.h"
#include "platform/builtin_commands/gtk/path_service.h"
#include "platform/builtin_commands/gtk/window_service.h"
#include "platform/builtin_commands/resources_service.h"
#include "platform/page_channel/gtk/event_service.h"

namespace larkspan {

std::vector<std::shared_ptr<ShellService>> make_builtin_services(const AppSetup& setup) {
  return {std::make_shared<AppService>(setup.product_name, setup.version, setup.identifier),
          std::make_shared<EventService>(), std::make_shared<PathService>(),
          std::make_shared<ResourcesService>(), std::make_shared<WindowService>()};
}

}  // namespace larkspan
