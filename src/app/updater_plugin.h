#pragma once

#include <optional>
#include <string>

#include "base/semantic_version.h"
#include "platform/shell_service.h"
#include "platform/updater/update_settings.h"

namespace larkspan {

// The self-updater as a registered service: it takes its checked settings from the built-in
// configuration once that is built, and at set-up shares them, with this machine's HTTP
// client and launcher, for the update task. Pages reach none of its commands.
class UpdaterPlugin final : public ShellService {
 public:
  std::string_view name() const override { return "updater"; }
  // The checked `updater` plugin settings, the package name and the package version.
  void configure(Result<UpdateSettings> settings, std::string package_name,
                 SemanticVersion version);
  Result<void> setup(const ShellHandle& handle) override;

 private:
  struct Settings {
    Result<UpdateSettings> updater;
    std::string package_name;
    SemanticVersion version;
  };
  std::optional<Settings> settings_;
};

}  // namespace larkspan
