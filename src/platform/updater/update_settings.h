#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace larkspan {

// How the installer runs: the `windows.installMode` setting.
enum class InstallMode { BasicUi, Quiet, Passive };

// The update service's settings, read from the `updater` object of the plugin settings. Only
// these are read: the switches that would loosen the exchange are not settings here, so
// transfers stay https only with certificates and host names verified, and only a newer
// release counts.
struct UpdateSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  InstallMode install_mode = InstallMode::Passive;
  std::vector<std::string> installer_args;

  // Fails when the object is unusable: no endpoint, an endpoint that is not https, no
  // public key, or a member of the wrong type.
  static Result<UpdateSettings> from_json(const nlohmann::ordered_json& updater);
};

}  // namespace larkspan
