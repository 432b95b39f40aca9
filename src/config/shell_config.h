#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace larkspan {

// The one window, `main`. Members hold the values the shell runs with; sizes are logical pixels.
struct WindowSpec {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // the embedded startup page
  bool use_https_scheme = false;
  bool incognito = false;  // the web view keeps its profile between runs
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  bool visible = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool focus = true;
  bool focusable = true;
  bool shadow = true;
  bool drag_drop_enabled = true;
  bool general_autofill_enabled = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool zoom_hotkeys_enabled = false;
  bool javascript_disabled = false;
  bool no_redirection_bitmap = false;
  bool browser_extensions_enabled = false;
};

struct BuildSettings {
  std::string frontend_dir;  // where the embedded files come from; not read at run time
};

struct BundleSettings {
  std::vector<std::string> icons;  // the build's icon sources; not read at run time
};

// Service name -> its settings. Only `updater` is set: endpoints, pubkey, windows.installMode,
// in that order.
using PluginSettings = std::map<std::string, nlohmann::ordered_json, std::less<>>;

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSpec> window_specs;
  // Pages get the runtime's global page interface (hence the injected scripts); no
  // content-security policy is set.
  bool global_page_interface = true;
  BuildSettings build;
  BundleSettings bundle;
  PluginSettings plugins;
};

}  // namespace larkspan
