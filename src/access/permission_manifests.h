#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace larkspan {

struct CommandLists {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// One permission: `allow-<command>` or `deny-<command>`, with "-" for "_" in the command name.
struct PermissionEntry {
  std::string identifier;
  CommandLists commands;
};

// A named list of permissions. A member without ":" names an entry of the same manifest; one
// of the form <manifest>:<identifier> (split at the last ":") names another manifest's group.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

// The permissions of one command group.
struct PermissionManifest {
  std::optional<PermissionGroup> default_group;
  std::map<std::string, PermissionEntry> entries;  // keyed by identifier
};

// Keyed by manifest key, in byte order: "__app-acl__", "autostart", "core", "core:app", ...
using PermissionManifests = std::map<std::string, PermissionManifest>;

// The catalogue of every command a page could name, 17 manifests. Nothing decides a call from
// it; the grant table is kept in agreement with it.
PermissionManifests build_permission_manifests();

}  // namespace larkspan
