#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell_service.h"

namespace larkspan {

// A second launch's arguments and working folder, handed to the running instance.
using SecondInstanceHandler = std::function<void(const ShellHandle&, std::vector<std::string> args,
                                                 std::string working_folder)>;

// Makes sure one instance runs per user: at set-up a second process hands its arguments over
// and ends with status 0.
class SingleInstanceGuard : public ShellService {
 public:
  std::string_view name() const override { return "single-instance"; }
};

std::shared_ptr<SingleInstanceGuard> make_single_instance_guard(SecondInstanceHandler handler);

}  // namespace larkspan
