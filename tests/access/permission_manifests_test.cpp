/*
 * Checks the built-in permission manifests: their keys, the rule every entry follows, the special
 * app and "core" manifests, and that a listed set of permissions reaches exactly the keys of the
 * grant table. Each entry names one command, allow- entries sort before deny- entries, and each
 * identifier comes from its command name. resolve follows default groups recursively, across
 * manifests, and collects the command keys a permission reaches, spelled as pages call them.
 */
#include "access/permission_manifests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "access/grant_table.h"

namespace larkspan {
namespace {

using ::testing::ElementsAre;

// Built once and shared by all tests.
const PermissionManifests& manifests() {
  static const PermissionManifests instance = build_permission_manifests();
  return instance;
}

// The commands that a permission reaches: a group through its members, an entry through its
// allow list. Keyed as pages call them.
void resolve(const std::string& manifest_key, const std::string& identifier,
             std::set<std::string>& keys) {
  // at() throws for an unknown manifest or identifier, so a bad reference fails the test instead
  // of being skipped.
  const auto& manifest = manifests().at(manifest_key);
  if (manifest.default_group && manifest.default_group->identifier == identifier) {
    for (const auto& member : manifest.default_group->members) {
      // rfind takes the last colon, so a manifest key that contains a colon itself splits
      // correctly. For example, "core:path:default" gives manifest "core:path" and identifier
      // "default". A member without a colon names an identifier in the same manifest.
      const auto colon = member.rfind(':');
      if (colon == std::string::npos) {
        resolve(manifest_key, member, keys);
      } else {
        resolve(member.substr(0, colon), member.substr(colon + 1), keys);
      }
    }
    return;
  }
  // A "core:" manifest keys its commands under the name after the prefix, so "hide" in
  // "core:window" becomes "plugin:window|hide". The app manifest uses bare command names.
  const std::string group =
      manifest_key.starts_with("core:") ? manifest_key.substr(5) : manifest_key;
  // Only allow lists add keys; deny lists reach nothing.
  for (const auto& command : manifest.entries.at(identifier).commands.allow) {
    keys.insert(manifest_key == "__app-acl__" ? command : "plugin:" + group + "|" + command);
  }
}

// Keys come in the map's sorted order. "__app-acl__" sorts first because '_' sorts before every
// lowercase letter.
TEST(PermissionManifests, HoldTheSeventeenGroupsInKeyOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, manifest] : manifests()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"__app-acl__", "autostart", "core", "core:app", "core:event",
                                      "core:image", "core:menu", "core:path", "core:resources",
                                      "core:tray", "core:webview", "core:window", "global-shortcut",
                                      "notification", "shell", "updater", "window-state"}));
}

TEST(PermissionManifests, FollowTheEntryRuleEverywhere) {
  std::size_t entries = 0;
  std::size_t default_groups = 0;
  for (const auto& [key, manifest] : manifests()) {
    entries += manifest.entries.size();
    default_groups += manifest.default_group.has_value();
    // Entries iterate in identifier order and every command has one allow and one deny entry. So
    // the first half of each manifest is all "allow-" entries and the second half all "deny-"
    // entries.
    const std::size_t half = manifest.entries.size() / 2;
    std::size_t index = 0;
    for (const auto& [identifier, entry] : manifest.entries) {
      EXPECT_EQ(identifier, entry.identifier);
      // Every allow- entry sorts before every deny- entry, and each names one command.
      const bool allow = index++ < half;
      const auto& named = allow ? entry.commands.allow : entry.commands.deny;
      const auto& empty = allow ? entry.commands.deny : entry.commands.allow;
      ASSERT_EQ(named.size(), 1u) << key << " " << identifier;
      EXPECT_TRUE(empty.empty()) << key << " " << identifier;
      // The identifier is the prefix plus the command with underscores turned into hyphens. For
      // example, set_focus gives "allow-set-focus".
      std::string kebab = named.front();
      std::replace(kebab.begin(), kebab.end(), '_', '-');
      EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + kebab);
    }
    if (manifest.default_group) {
      EXPECT_EQ(manifest.default_group->identifier, "default");
      for (const auto& member : manifest.default_group->members) {
        EXPECT_FALSE(member.starts_with("deny-")) << key << " " << member;
      }
    }
  }
  EXPECT_EQ(entries, 406u);  // 203 commands
  // Sixteen of the seventeen manifests have a default group; SpecialManifests shows the app
  // manifest is the one without.
  EXPECT_EQ(default_groups, 16u);
  EXPECT_EQ(manifests().at("core:window").entries.size(), 158u);
}

// "core" has no entries of its own, only nine default members pointing into other manifests.
// global-shortcut has a default group with no members, so granting it reaches nothing.
TEST(PermissionManifests, SpecialManifests) {
  const auto& app = manifests().at("__app-acl__");
  EXPECT_FALSE(app.default_group);
  std::vector<std::string> app_entries;
  for (const auto& [identifier, entry] : app.entries) app_entries.push_back(identifier);
  EXPECT_THAT(app_entries, ElementsAre("allow-set-reminders", "allow-shell-capabilities",
                                       "deny-set-reminders", "deny-shell-capabilities"));

  const auto& core = manifests().at("core");
  EXPECT_TRUE(core.entries.empty());
  ASSERT_TRUE(core.default_group);
  EXPECT_EQ(core.default_group->members.size(), 9u);
  EXPECT_EQ(core.default_group->members.front(), "core:path:default");

  ASSERT_TRUE(manifests().at("global-shortcut").default_group);
  EXPECT_TRUE(manifests().at("global-shortcut").default_group->members.empty());

  const auto& set_focus = manifests().at("core:window").entries.at("allow-set-focus");
  EXPECT_THAT(set_focus.commands.allow, ElementsAre("set_focus"));
  EXPECT_TRUE(set_focus.commands.deny.empty());
  const auto& deny_open = manifests().at("shell").entries.at("deny-open");
  EXPECT_TRUE(deny_open.commands.allow.empty());
  EXPECT_THAT(deny_open.commands.deny, ElementsAre("open"));
}

// The two sets must be equal: no key in the table lacks a permission, and no listed permission
// reaches a key outside the table.
TEST(PermissionManifests, GrantedPermissionsReachExactlyTheGrantTable) {
  std::set<std::string> reached;
  for (const auto& [manifest, identifier] : std::vector<std::pair<std::string, std::string>>{
           {"core", "default"},
           {"notification", "default"},
           {"shell", "default"},
           {"core:window", "allow-hide"},
           {"core:window", "allow-show"},
           {"core:window", "allow-set-focus"},
           {"__app-acl__", "allow-set-reminders"},
           {"__app-acl__", "allow-shell-capabilities"}}) {
    resolve(manifest, identifier, reached);
  }
  std::set<std::string> table;
  for (const auto& [key, grants] : build_grant_table("app.vantorel.in")) table.insert(key);
  EXPECT_EQ(reached.size(), 114u);
  EXPECT_EQ(reached, table);
}

}  // namespace
}  // namespace larkspan
