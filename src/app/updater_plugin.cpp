/*
 * Holds the update settings between two calls: `configure` stores them, and `setup` moves them,
 * together with a curl transport and a POSIX launcher, into an `UpdaterSetup` kept as shell state.
 * It then empties them, so a second `setup` without a new `configure` fails.
 */
#include "app/updater_plugin.h"

#include "config/build_values.h"
#include "platform/curl/curl_transport.h"
#include "platform/launching/posix/posix_launcher.h"
#include "updates/update_service.h"

namespace larkspan {

void UpdaterPlugin::configure(Result<UpdateSettings> settings, std::string package_name,
                              SemanticVersion version) {
  settings_ = Settings{std::move(settings), std::move(package_name), std::move(version)};
}

namespace {

CurlTransport::Options transport_options() {
  CurlTransport::Options options;
  // An empty authority leaves `trusted_ca_file` unset.
  if (!update_authority().empty()) options.trusted_ca_file = std::string(update_authority());
  return options;
}

}  // namespace

Result<void> UpdaterPlugin::setup(const ShellHandle& handle) {
  if (!settings_) return Error{"the updater was not configured"};
  handle.register_state(std::make_shared<UpdaterSetup>(UpdaterSetup{
      std::move(settings_->updater), std::move(settings_->package_name),
      std::move(settings_->version), std::make_shared<CurlTransport>(transport_options()),
      std::make_shared<PosixLauncher>()}));
  // The fields were moved out just above, so the leftover shell is dropped.
  settings_.reset();
  return {};
}

}  // namespace larkspan
