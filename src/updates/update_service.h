#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/semantic_version.h"
#include "platform/http_transport.h"
#include "platform/launching/launcher.h"
#include "platform/shell_runtime.h"
#include "platform/updater/update_settings.h"
#include "updates/update_identity.h"

namespace larkspan {

// What start-up hands the update service, registered as shared state: the `updater` plugin
// settings as the built-in configuration checked them, the package name and version, and the
// platform's HTTP client and launcher.
struct UpdaterSetup {
  Result<UpdateSettings> settings;
  std::string product_name;
  SemanticVersion version;
  std::shared_ptr<HttpTransport> transport;
  std::shared_ptr<Launcher> launcher;
};

// The self-update client: its settings, who is asking, and how it reaches the outside.
struct UpdateService {
  UpdateSettings settings;
  UpdateIdentity identity;
  SemanticVersion current_version;
  std::string product_name;
  // The shell's arguments as it was started, the program first.
  std::vector<std::string> process_args;
  std::shared_ptr<HttpTransport> transport;
  std::shared_ptr<Launcher> launcher;

  // Fails when no `UpdaterSetup` is registered or its settings are unusable.
  static Result<UpdateService> create(const ShellHandle& shell);

  // The product token sent as User-Agent.
  std::string user_agent() const;
};

}  // namespace larkspan
