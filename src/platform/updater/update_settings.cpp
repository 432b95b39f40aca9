/*
 * Reads the updater JSON object into UpdateSettings. It checks the endpoints, then the public key,
 * then the optional windows object, and the first check that fails returns its error.
 */
#include "platform/updater/update_settings.h"

namespace larkspan {
namespace {

Result<InstallMode> read_install_mode(const nlohmann::ordered_json& windows) {
  const auto it = windows.find("installMode");
  // An absent installMode means passive. A value that is not one of the three strings, including a
  // non-string, is an error.
  if (it == windows.end()) return InstallMode::Passive;
  if (*it == "basicUi") return InstallMode::BasicUi;
  if (*it == "quiet") return InstallMode::Quiet;
  if (*it == "passive") return InstallMode::Passive;
  return Error{"windows.installMode is not basicUi, quiet or passive"};
}

Result<std::vector<std::string>> read_texts(const nlohmann::ordered_json& value,
                                            const std::string& name) {
  if (!value.is_array()) return Error{name + " is not an array"};
  std::vector<std::string> texts;
  // One non-string element fails the whole list rather than being skipped.
  for (const auto& item : value) {
    if (!item.is_string()) return Error{name + " holds a value that is not a string"};
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

}  // namespace

Result<UpdateSettings> UpdateSettings::from_json(const nlohmann::ordered_json& updater) {
  if (!updater.is_object()) return Error{"the updater settings are not an object"};
  UpdateSettings settings;

  const auto endpoints = updater.find("endpoints");
  if (endpoints == updater.end()) return Error{"no update endpoint is configured"};
  auto endpoint_texts = read_texts(*endpoints, "endpoints");
  if (!endpoint_texts.ok()) return endpoint_texts.error();
  settings.endpoints = std::move(endpoint_texts.value());
  // An empty array passes read_texts, so emptiness is checked separately.
  if (settings.endpoints.empty()) return Error{"no update endpoint is configured"};
  for (const auto& endpoint : settings.endpoints) {
    if (!endpoint.starts_with("https://")) {
      return Error{"the update endpoint does not use https: " + endpoint};
    }
  }

  const auto pubkey = updater.find("pubkey");
  if (pubkey == updater.end() || !pubkey->is_string()) {
    return Error{"no public key is configured"};
  }
  settings.pubkey = pubkey->get<std::string>();

  const auto windows = updater.find("windows");
  // windows is optional. Without it the mode stays passive and installer_args stays empty.
  if (windows != updater.end()) {
    if (!windows->is_object()) return Error{"windows is not an object"};
    auto mode = read_install_mode(*windows);
    if (!mode.ok()) return mode.error();
    settings.install_mode = mode.value();
    // installerArgs is optional and may be an empty array.
    if (const auto args = windows->find("installerArgs"); args != windows->end()) {
      auto texts = read_texts(*args, "windows.installerArgs");
      if (!texts.ok()) return texts.error();
      settings.installer_args = std::move(texts.value());
    }
  }
  return settings;
}

}  // namespace larkspan
