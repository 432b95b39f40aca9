#include "updates/update_service.h"

namespace larkspan {

UpdateResult<UpdateService> UpdateService::create(const ShellHandle& shell) {
  const auto setup = shell.find_state<UpdaterSetup>();
  if (!setup) return UpdateError{"the update service is not set up"};
  if (!setup->transport || !setup->launcher) {
    return UpdateError{"the update service has no HTTP client or launcher"};
  }
  auto settings = UpdateSettings::from_json(setup->updater);
  if (!settings.ok()) return settings.error();
  auto version = SemanticVersion::parse(setup->version);
  if (!version) return UpdateError{"the shell version is not a semantic version"};
  UpdateIdentity identity;
  identity.current_version = setup->version;
  return UpdateService{
      std::move(settings.value()), std::move(identity), std::move(*version), setup->product_name,
      shell->process_args(),       setup->transport,    setup->launcher};
}

std::string UpdateService::user_agent() const {
  return "larkspan-updater/" + current_version.to_string();
}

}  // namespace larkspan
