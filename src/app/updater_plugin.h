#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/shell_service.h"

namespace larkspan {

// The self-updater as a registered service: it takes its settings from the built-in
// configuration once that is built, and at set-up shares them, with this machine's HTTP
// client and launcher, for the update task. Pages reach none of its commands.
class UpdaterPlugin final : public ShellService {
 public:
  std::string_view name() const override { return "updater"; }
  // The `updater` plugin settings, the package name and the version text.
  void configure(nlohmann::ordered_json settings, std::string package_name, std::string version);
  Result<void> setup(const ShellHandle& handle) override;

 private:
  struct Settings {
    nlohmann::ordered_json updater;
    std::string package_name;
    std::string version;
  };
  std::optional<Settings> settings_;
};

}  // namespace larkspan
