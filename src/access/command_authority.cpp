/*
 * Decides what becomes of each command call from a page. admit_call first compares the call's key
 * with the run's secret. It then classifies the caller URL as local or remote and looks the
 * command key up in the authority's deny and grant tables under the authority's lock. Finally it
 * routes an admitted call either to a plugin service, for keys that start with "plugin:", or to
 * the shell's dispatcher. The channel-fetch key passes even when the tables grant it nothing, and
 * then carries an empty grant list.
 */
#include "access/command_authority.h"

#include <algorithm>
#include <utility>

#include "base/log_piece.h"
#include "base/same_secret.h"

namespace larkspan {
namespace {

// The embedded files' base address and host (see the web view's scheme handler).
constexpr std::string_view kEmbeddedScheme = "larkspan";
constexpr std::string_view kEmbeddedHost = "localhost";
constexpr std::string_view kEmbeddedHttpHost = "larkspan.localhost";
constexpr std::string_view kPluginPrefix = "plugin:";

bool is_local(const Url& url) {
  const bool web = url.scheme == "http" || url.scheme == "https";
  if (web && url.host == kEmbeddedHttpHost) return true;
  return url.scheme == kEmbeddedScheme && url.host == kEmbeddedHost && !url.port;
}

// A local grant admits only local callers, and a remote grant admits only remote callers whose URL
// was read and matches the grant's pattern. So a local page never passes a remote grant, even if
// its URL would fit the pattern.
bool origin_matches(const CallerOrigin& granted, const CallOrigin& caller) {
  if (granted.kind == CallerOrigin::Kind::local) return caller.local;
  return !caller.local && caller.url && granted.url_pattern &&
         granted.url_pattern->matches(*caller.url);
}

// False for an empty pattern list, so a grant with no window patterns can still admit a call only
// through its web-view patterns.
bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const GlobPattern& pattern) { return pattern.matches(label); });
}

// The received key is page input of any length: only its start is written. The run's key is a
// secret and never written.
std::string drop_line(std::string_view received) {
  return "command call dropped: call key " + log_piece(received) + " does not match this run's key";
}

// "plugin:<service>|<command>", where a further "|" ends the command and a key without "|"
// has the empty command.
std::pair<std::string, std::string> split_plugin_key(std::string_view key) {
  // Callers pass keys that start with the prefix. Worked: "plugin:autostart|enable|x" leaves rest
  // "autostart|enable|x" and gives service "autostart" and command "enable"; "plugin:autostart"
  // gives ("autostart", "").
  const std::string_view rest = key.substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return {std::string(rest), {}};
  const std::string_view command = rest.substr(bar + 1);
  return {std::string(rest.substr(0, bar)), std::string(command.substr(0, command.find('|')))};
}

}  // namespace

CallOrigin classify_caller(std::string_view caller_url) {
  auto url = read_url(caller_url);
  const bool local = url && is_local(*url);
  return {local, std::move(url)};
}

std::optional<std::vector<CommandGrant>> decide_access(const CommandAuthority& authority,
                                                       std::string_view key,
                                                       std::string_view window_label,
                                                       std::string_view webview_label,
                                                       const CallOrigin& origin) {
  // A deny grant whose origin fits refuses the call before any allow grant is looked at. Only the
  // origin is checked here, not the window or web-view labels.
  if (const auto denied = authority.denied().find(key); denied != authority.denied().end()) {
    const auto& grants = denied->second;
    if (std::any_of(grants.begin(), grants.end(), [&](const CommandGrant& grant) {
          return origin_matches(grant.origin, origin);
        })) {
      return std::nullopt;
    }
  }
  const auto entry = authority.grants().find(key);
  if (entry == authority.grants().end()) return std::nullopt;
  std::vector<CommandGrant> matching;
  // A grant counts when its origin fits and at least one of its window or web-view patterns
  // matches the respective label. Matching grants are copied out in table order.
  for (const auto& grant : entry->second) {
    if (origin_matches(grant.origin, origin) &&
        (any_matches(grant.window_patterns, window_label) ||
         any_matches(grant.webview_patterns, webview_label))) {
      matching.push_back(grant);
    }
  }
  // A known key whose grants all miss is refused the same way as an unknown key.
  if (matching.empty()) return std::nullopt;
  return matching;
}

std::string refusal_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

Admission admit_call(const CommandAuthority& authority, const CommandCallInfo& call,
                     std::string_view run_call_key) {
  // The key first: a call without it costs no parse of the address it names.
  if (!same_secret(call.call_key, run_call_key)) {
    return {Admission::Kind::dropped, drop_line(call.call_key), {}, {}, {}};
  }
  // Reached only with the right call key. The caller URL is classified here, outside the lock.
  const CallOrigin origin = classify_caller(call.caller_url);
  std::optional<std::vector<CommandGrant>> grants;
  {
    // The lock is held only for the table lookup. The result is a copied vector, so the routing
    // below runs unlocked.
    std::lock_guard hold(authority.lock());
    grants = decide_access(authority, call.key, call.window_label, call.webview_label, origin);
  }
  // Only the channel-fetch key goes on without a grant; for it, `admitted` below may be empty.
  if (!grants && call.key != kChannelFetchKey) {
    return {Admission::Kind::refused, refusal_text(call.key), {}, {}, {}};
  }
  auto admitted = grants ? std::move(*grants) : std::vector<CommandGrant>{};
  // Keys without the plugin prefix go to the dispatcher with their full key.
  if (!call.key.starts_with(kPluginPrefix)) {
    return {Admission::Kind::to_dispatcher, {}, {}, {}, std::move(admitted)};
  }
  // Worked: kChannelFetchKey "plugin:__channel|fetch" splits into service "__channel" and command
  // "fetch".
  auto [service, command] = split_plugin_key(call.key);
  return {
      Admission::Kind::to_service, {}, std::move(service), std::move(command), std::move(admitted)};
}

}  // namespace larkspan
