#include "platform/gtk/builtin_services.h"

#include "platform/gtk/event_service.h"

namespace larkspan {

std::vector<std::shared_ptr<ShellService>> make_builtin_services() {
  return {std::make_shared<EventService>()};
}

}  // namespace larkspan
