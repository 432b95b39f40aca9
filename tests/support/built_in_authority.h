#pragma once

#include <string_view>

#include "access/command_authority.h"

namespace larkspan::testing {

// A run's call key of the right form, for calls the tests make.
inline constexpr std::string_view kRunKey = "0123456789abcdef0123456789abcdef";

// The built-in access list for the application server at app.vantorel.in, built once.
inline const CommandAuthority& built_in_authority() {
  static const CommandAuthority instance(build_permission_manifests(),
                                         build_grant_table("app.vantorel.in"));
  return instance;
}

}  // namespace larkspan::testing
