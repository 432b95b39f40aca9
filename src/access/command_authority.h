#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/grant_table.h"
#include "access/permission_manifests.h"
#include "base/url.h"

namespace larkspan {

// The key of the channel's internal command by which a page fetches data that a command
// streamed back. It is admitted without a table lookup.
inline constexpr std::string_view kChannelFetchKey = "plugin:__channel|fetch";

// Decides every page command: the grant table, an empty deny table, and the permission
// catalogue it carries but does not read. Never changed after it is built.
class CommandAuthority {
 public:
  CommandAuthority(PermissionManifests manifests, GrantTable grants)
      : manifests_(std::move(manifests)), grants_(std::move(grants)) {}
  // A moved authority gets a fresh lock; it is only moved while it is being built.
  CommandAuthority(CommandAuthority&& other) noexcept
      : manifests_(std::move(other.manifests_)),
        grants_(std::move(other.grants_)),
        denied_(std::move(other.denied_)) {}
  CommandAuthority& operator=(CommandAuthority&&) = delete;

  const PermissionManifests& manifests() const { return manifests_; }
  const GrantTable& grants() const { return grants_; }
  const GrantTable& denied() const { return denied_; }
  // True: the shell's own commands go through the table like every other key.
  bool guard_shell_commands() const { return true; }
  // Held while a call is decided.
  std::mutex& lock() const { return mutex_; }

 private:
  PermissionManifests manifests_;
  GrantTable grants_;
  GrantTable denied_;
  mutable std::mutex mutex_;
};

// Where a call comes from: a local page (the embedded files, "larkspan://localhost" or http(s)
// on "larkspan.localhost"), or a remote page at its URL. A caller URL that cannot be read is
// remote with no URL and matches no pattern.
struct CallOrigin {
  bool local = false;
  std::optional<Url> url;
};

CallOrigin classify_caller(std::string_view caller_url);

// The grants of `key` that admit this window or web view from this origin, in table order, or
// nothing when the call is not allowed.
std::optional<std::vector<CommandGrant>> decide_access(const CommandAuthority& authority,
                                                       std::string_view key,
                                                       std::string_view window_label,
                                                       std::string_view webview_label,
                                                       const CallOrigin& origin);

// "Command <key> not allowed by ACL"
std::string refusal_text(std::string_view key);
// "Command <name> not found"
std::string not_found_text(std::string_view name);

// What the command channel reads of one call.
struct CommandCallInfo {
  std::string_view key;
  std::string_view call_key;
  std::string_view caller_url;
  std::string_view window_label;
  std::string_view webview_label;
};

// What becomes of one call. `dropped`: no answer; `text` is the line for the error stream.
// `refused`: answer with `text`. `to_service`: hand to `service` as `command`; a missing service
// or command is answered with not_found_text(command). `to_dispatcher`: hand the key to the
// shell's dispatcher; if it does not handle it, answer with not_found_text(key).
struct Admission {
  enum class Kind { dropped, refused, to_service, to_dispatcher };
  Kind kind;
  std::string text;
  std::string service;
  std::string command;
  std::vector<CommandGrant> grants;
};

// The channel's handling of one call; `run_call_key` is this run's secret call key.
Admission admit_call(const CommandAuthority& authority, const CommandCallInfo& call,
                     std::string_view run_call_key);

}  // namespace larkspan
