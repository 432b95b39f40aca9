/*
 * Assembles the ShellContext from compiled-in values. shell_config fills window and updater
 * settings, package_details and server_host parse the version and application origin, and
 * build_context adds the icon, permission manifests, grant table, command authority and page
 * scripts. It throws std::runtime_error when the version or origin does not parse.
 */
#include "config/shell_context.h"

#include <stdexcept>

#include "config/build_values.h"
#include "config/identity.h"

namespace larkspan {
namespace {

constexpr int kFallbackIconSize = 32;

WindowSpec main_window() {
  WindowSpec window;
  window.title = std::string(kProductName);
  window.width = 1280;
  window.height = 832;
  window.min_width = 380;
  window.min_height = 560;
  window.center = true;
  window.visible = false;  // shown by the window-state restore or the setup step
  return window;
}

PluginSettings plugin_settings() {
  nlohmann::ordered_json updater;
  // ordered_json keeps keys in insertion order: endpoints, pubkey, windows.
  updater["endpoints"] = nlohmann::ordered_json::array({std::string(update_endpoint())});
  updater["pubkey"] = std::string(update_pubkey());
  updater["windows"] = {{"installMode", "passive"}};
  PluginSettings plugins;
  plugins.emplace("updater", std::move(updater));
  return plugins;
}

ShellConfig shell_config() {
  // Positional initialisation: values must follow ShellConfig's member order.
  return ShellConfig{
      std::string(kProductName),
      std::string(kVersion),
      std::string(kIdentifier),
      {main_window()},
      true,
      BuildSettings{"../dist"},
      BundleSettings{{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                      "icons/icon.icns", "icons/icon.ico"}},
      plugin_settings(),
  };
}

PackageDetails package_details() {
  auto version = SemanticVersion::parse(kVersion);
  if (!version) throw std::runtime_error("version does not parse: " + std::string(kVersion));
  return {std::string(kProductName), std::move(*version), "Vantorel", "Larkspan desktop shell",
          "larkspan"};
}

std::string server_host() {
  const auto origin = read_url(app_origin());
  if (!origin || origin->host.empty()) {
    throw std::runtime_error("application origin does not parse: " + std::string(app_origin()));
  }
  return origin->host;
}

}  // namespace

std::optional<RgbaImage> load_default_window_icon(WindowIconSource& icons) {
  auto [width, height] = icons.large_icon_size();
  // Each side falls back to 32 on its own, so a reported 0 by 48 loads 32 by 48.
  if (width <= 0) width = kFallbackIconSize;
  if (height <= 0) height = kFallbackIconSize;
  return icons.load_icon(width, height);
}

ShellContext build_context(AssetTable assets, WindowIconSource& icons) {
  ShellConfig config = shell_config();
  // at throws std::out_of_range without an updater entry; plugin_settings always adds one.
  auto update_settings = UpdateSettings::from_json(config.plugins.at("updater"));
  auto default_icon = load_default_window_icon(icons);
  PackageDetails package = package_details();
  PermissionManifests manifests = build_permission_manifests();
  std::string host = server_host();
  GrantTable grants = build_grant_table(host);
  // The authority owns its own copies; the context keeps the catalogue and table beside it.
  CommandAuthority authority(manifests, grants);
  // The moves run only after authority was built from manifests and grants.
  return ShellContext{std::move(config),       std::move(update_settings), assets,
                      std::move(default_icon), std::move(package),         std::move(manifests),
                      std::move(grants),       std::move(authority),       build_api_scripts(),
                      std::move(host)};
}

ShellContext context_thread_body(AssetTable assets, WindowIconSource& icons) {
  return build_context(assets, icons);
}

}  // namespace larkspan
