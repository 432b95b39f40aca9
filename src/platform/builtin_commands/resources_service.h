#pragma once

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:resources|close": this runtime hands pages no resources, so every id is unknown.
class ResourcesService final : public ShellService {
 public:
  std::string_view name() const override { return "resources"; }
  bool handle_command(std::string_view command, CommandCall& call) override {
    if (command != "close") return false;
    call.reply(CommandReply::reject("no resource has that id"));
    return true;
  }
};

}  // namespace larkspan
