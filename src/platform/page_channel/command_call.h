#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/shell_runtime.h"

namespace larkspan {

// What the page passed as a call's arguments: a JSON value, or a raw byte body when it passed a
// byte array instead of an arguments object.
using CommandPayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// The answer to one call: resolved with a value, or rejected with a value (a JSON string).
struct CommandReply {
  bool resolved = true;
  nlohmann::json value;

  static CommandReply resolve(nlohmann::json result) { return {true, std::move(result)}; }
  static CommandReply reject(std::string text) { return {false, std::move(text)}; }
};

// One admitted page command from the web view of window `window_label`. `reply` answers the
// page; only its first call counts.
struct CommandCall {
  std::string command;
  CommandPayload payload;
  std::function<void(CommandReply)> reply;
  std::string window_label;
};

// Handles the shell's own commands: true once the call was answered, false (unanswered) for a
// name it does not know.
using CommandDispatcher = std::function<bool(const ShellHandle&, CommandCall&)>;

}  // namespace larkspan
