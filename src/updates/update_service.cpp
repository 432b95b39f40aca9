/*
 * Builds an UpdateService from the UpdaterSetup state registered on the shell. It refuses a
 * missing setup, a missing transport or launcher, or settings that failed to load.
 */
#include "updates/update_service.h"

namespace larkspan {

Result<UpdateService> UpdateService::create(const ShellHandle& shell) {
  const auto setup = shell.find_state<UpdaterSetup>();
  if (!setup) return Error{"the update service is not set up"};
  if (!setup->transport || !setup->launcher) {
    return Error{"the update service has no HTTP client or launcher"};
  }
  if (!setup->settings) return setup->settings.error();
  // The identity keeps its platform defaults; only the current version is filled in.
  UpdateIdentity identity;
  identity.current_version = setup->version.to_string();
  return UpdateService{setup->settings.value(), std::move(identity),   setup->version,
                       setup->product_name,     shell->process_args(), setup->transport,
                       setup->launcher};
}

std::string UpdateService::user_agent() const {
  return "larkspan-updater/" + current_version.to_string();
}

}  // namespace larkspan
