/*
 * Builds the static catalogue of page-command permissions: one manifest per row of kSources, plus
 * an umbrella manifest under "core". Each listed command yields an allow- and a deny- entry. Their
 * identifiers use "-" for "_", while their command lists keep the original name. Most rows also
 * get a "default" group that names the allow- entries of their default commands.
 * build_permission_manifests returns a new map on each call, and nothing in this file reads the
 * result back.
 */
#include "access/permission_manifests.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace larkspan {
namespace {

using Names = std::initializer_list<std::string_view>;

// One command group's row; `key` becomes the manifest's key in the catalogue.
struct ManifestSource {
  std::string_view key;
  // Every command of the group, each of which gets both an allow- and a deny- entry.
  Names commands;
  // Commands whose allow- entries form the default group, in stored order.
  Names defaults;
  // False only for "__app-acl__", which then gets no default group at all. A row with empty
  // `defaults`, such as "global-shortcut", still gets a "default" group with no members.
  bool has_default_group = true;
};

// Worked: "is_enabled" becomes "is-enabled"; only underscores change.
std::string kebab(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// The default group's members are built with the same "allow-" plus kebab rule as the entry
// identifiers, so each member spells the identifier that the loop below gives that command.
PermissionManifest make_manifest(const ManifestSource& source) {
  PermissionManifest manifest;
  // The group keeps the order of `defaults`, not of `commands`: autostart's default group is
  // allow-enable, allow-disable, allow-is-enabled.
  if (source.has_default_group) {
    PermissionGroup group{"default", "", {}};
    for (const auto command : source.defaults) group.members.push_back("allow-" + kebab(command));
    manifest.default_group = std::move(group);
  }
  for (const auto command : source.commands) {
    // `name` keeps its underscores; it is what the allow and deny lists hold.
    const std::string name(command);
    const std::string allow = "allow-" + kebab(command);
    const std::string deny = "deny-" + kebab(command);
    // An allow- entry lists the command under allow only, and a deny- entry under deny only.
    // Worked: "set_title" gives "allow-set-title" with allow {"set_title"} and "deny-set-title"
    // with deny {"set_title"}. map::emplace keeps the first entry if two commands turn into the
    // same identifier.
    manifest.entries.emplace(allow, PermissionEntry{allow, {{name}, {}}});
    manifest.entries.emplace(deny, PermissionEntry{deny, {{}, {name}}});
  }
  return manifest;
}

// The application's version query of this runtime is `toolkit_version`.
const ManifestSource kSources[] = {
    {"__app-acl__", {"set_reminders", "shell_capabilities"}, {}, false},
    {"autostart", {"disable", "enable", "is_enabled"}, {"enable", "disable", "is_enabled"}},
    {"core:app",
     {"app_hide", "app_show", "bundle_type", "default_window_icon", "exit",
      "fetch_data_store_identifiers", "identifier", "name", "register_listener",
      "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
      "supports_multiple_windows", "toolkit_version", "version"},
     {"version", "name", "toolkit_version", "identifier", "bundle_type", "register_listener",
      "remove_listener", "supports_multiple_windows"}},
    {"core:event",
     {"emit", "emit_to", "listen", "unlisten"},
     {"listen", "unlisten", "emit", "emit_to"}},
    {"core:image",
     {"from_bytes", "from_path", "new", "rgba", "size"},
     {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"core:menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"},
     {"new",
      "append",
      "prepend",
      "insert",
      "remove",
      "remove_at",
      "items",
      "get",
      "popup",
      "create_default",
      "set_as_app_menu",
      "set_as_window_menu",
      "text",
      "set_text",
      "is_enabled",
      "set_enabled",
      "set_accelerator",
      "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp",
      "is_checked",
      "set_checked",
      "set_icon"}},
    {"core:path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"},
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
      "is_absolute"}},
    {"core:resources", {"close"}, {"close"}},
    {"core:tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"},
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
      "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
      "set_show_menu_on_left_click"}},
    {"core:webview",
     {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
      "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
      "set_webview_background_color", "set_webview_focus", "set_webview_position",
      "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
      "webview_show", "webview_size"},
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"core:window",
     {"activity_name",
      "available_monitors",
      "center",
      "close",
      "create",
      "current_monitor",
      "cursor_position",
      "destroy",
      "get_all_windows",
      "hide",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "maximize",
      "minimize",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "request_user_attention",
      "scale_factor",
      "scene_identifier",
      "set_always_on_bottom",
      "set_always_on_top",
      "set_background_color",
      "set_badge_count",
      "set_badge_label",
      "set_closable",
      "set_content_protected",
      "set_cursor_grab",
      "set_cursor_icon",
      "set_cursor_position",
      "set_cursor_visible",
      "set_decorations",
      "set_effects",
      "set_enabled",
      "set_focus",
      "set_focusable",
      "set_fullscreen",
      "set_fullscreen_on_monitor",
      "set_icon",
      "set_ignore_cursor_events",
      "set_max_size",
      "set_maximizable",
      "set_min_size",
      "set_minimizable",
      "set_overlay_icon",
      "set_position",
      "set_progress_bar",
      "set_resizable",
      "set_shadow",
      "set_simple_fullscreen",
      "set_size",
      "set_size_constraints",
      "set_skip_taskbar",
      "set_theme",
      "set_title",
      "set_title_bar_style",
      "set_visible_on_all_workspaces",
      "show",
      "start_dragging",
      "start_resize_dragging",
      "theme",
      "title",
      "toggle_maximize",
      "unmaximize",
      "unminimize"},
     {"get_all_windows",    "scale_factor",
      "inner_position",     "outer_position",
      "inner_size",         "outer_size",
      "is_fullscreen",      "is_minimized",
      "is_maximized",       "is_focused",
      "is_decorated",       "is_resizable",
      "is_maximizable",     "is_minimizable",
      "is_closable",        "is_visible",
      "is_enabled",         "title",
      "current_monitor",    "primary_monitor",
      "monitor_from_point", "available_monitors",
      "cursor_position",    "theme",
      "is_always_on_top",   "activity_name",
      "scene_identifier",   "internal_toggle_maximize"}},
    {"global-shortcut",
     {"is_registered", "register", "register_all", "unregister", "unregister_all"},
     {}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
      "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
      "register_action_types", "register_listener", "remove_active", "request_permission", "show"},
     {"is_permission_granted", "request_permission", "notify", "register_action_types",
      "register_listener", "cancel", "get_pending", "remove_active", "get_active",
      "check_permissions", "show", "batch", "list_channels", "delete_channel", "create_channel",
      "permission_state"}},
    {"shell", {"execute", "kill", "open", "spawn", "stdin_write"}, {"open"}},
    {"updater",
     {"check", "download", "download_and_install", "install"},
     {"check", "download", "install", "download_and_install"}},
    {"window-state",
     {"filename", "restore_state", "save_window_state"},
     {"filename", "restore_state", "save_window_state"}},
};

// The umbrella manifest: no commands, its default group names the core groups' defaults.
PermissionManifest core_manifest() {
  PermissionManifest manifest;
  // Names the nine core groups' default groups and lists no entries of its own. Each member splits
  // at its last ":" into manifest and group, so "core:path:default" names group "default" of
  // manifest "core:path".
  manifest.default_group =
      PermissionGroup{"default",
                      "",
                      {"core:path:default", "core:event:default", "core:window:default",
                       "core:webview:default", "core:app:default", "core:image:default",
                       "core:resources:default", "core:menu:default", "core:tray:default"}};
  return manifest;
}

}  // namespace

PermissionManifests build_permission_manifests() {
  PermissionManifests manifests;
  manifests.emplace("core", core_manifest());
  // map::emplace does not replace an existing key, so a repeated row key would keep its first
  // manifest; the keys of kSources differ from each other and from "core".
  for (const auto& source : kSources) manifests.emplace(source.key, make_manifest(source));
  return manifests;
}

}  // namespace larkspan
