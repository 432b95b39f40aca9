#pragma once

#include "platform/shell_service.h"

namespace larkspan {

// "plugin:app|...": the application's name, version and identifier, and the web view's version.
class AppService final : public ShellService {
 public:
  AppService(std::string product_name, std::string version, std::string identifier)
      : product_name_(std::move(product_name)),
        version_(std::move(version)),
        identifier_(std::move(identifier)) {}
  std::string_view name() const override { return "app"; }
  bool handle_command(std::string_view command, CommandCall& call) override;

 private:
  std::string product_name_;
  std::string version_;
  std::string identifier_;
};

}  // namespace larkspan
