/*
 * Builds the platform's own services in a fixed order: app, event, path, resources and window;
 * only the app service receives the setup's product name, version and identifier.
 */
#include "platform/gtk/builtin_services.h"

#include "platform/gtk/app_service.h"
#include "platform/gtk/event_service.h"
#include "platform/gtk/path_service.h"
#include "platform/gtk/resources_service.h"
#include "platform/gtk/window_service.h"

namespace larkspan {

std::vector<std::shared_ptr<ShellService>> make_builtin_services(const AppSetup& setup) {
  return {std::make_shared<AppService>(setup.product_name, setup.version, setup.identifier),
          std::make_shared<EventService>(), std::make_shared<PathService>(),
          std::make_shared<ResourcesService>(), std::make_shared<WindowService>()};
}

}  // namespace larkspan
