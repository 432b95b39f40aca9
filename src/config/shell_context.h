#pragma once

#include <optional>

#include "access/command_authority.h"
#include "access/permission_manifests.h"
#include "assets/asset_table.h"
#include "config/api_scripts.h"
#include "config/package_details.h"
#include "config/shell_config.h"
#include "platform/updater/update_settings.h"
#include "platform/window_icon.h"

namespace larkspan {

// The whole built-in configuration, made once at start-up and never changed.
struct ShellContext {
  ShellConfig config;
  // The `updater` plugin settings of `config`, checked once here; when they are unusable the
  // update check ends at its first step, as it does for a missing update service.
  Result<UpdateSettings> update_settings;
  AssetTable assets;
  std::optional<RgbaImage> default_window_icon;
  PackageDetails package;
  PermissionManifests manifests;
  GrantTable grants;
  CommandAuthority authority;
  ApiScripts api_scripts;
  // The application server's host, from the built-in origin.
  std::string server_host;
};

// Assembles the configuration from the program's literals and build values, and loads the
// default window icon at the desktop's large-icon size. Throws std::runtime_error when a
// built-in text (the version, the application origin, a pattern) does not parse: thrown, not
// returned, because it is the failure of the context thread itself, which start-up reports with
// the exception's text and ends with status 101.
ShellContext build_context(AssetTable assets, WindowIconSource& icons);

// The body of the start-up thread that builds the context.
ShellContext context_thread_body(AssetTable assets, WindowIconSource& icons);

// The icon at the large-icon size, where a size of 0 or less becomes 32 (each dimension on its
// own); nothing when it cannot be loaded.
std::optional<RgbaImage> load_default_window_icon(WindowIconSource& icons);

}  // namespace larkspan
