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
  // True once set-up has found no other instance and holds the lock for the life of the
  // process; a further instance started beside an unreachable one does not hold it.
  virtual bool holds_instance_lock() const = 0;
};

// `identifier`: the application identifier, which names the lock and the socket where the
// instances meet.
std::shared_ptr<SingleInstanceGuard> make_single_instance_guard(std::string identifier,
                                                                SecondInstanceHandler handler);

}  // namespace larkspan
