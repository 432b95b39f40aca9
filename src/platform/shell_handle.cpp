/*
 * Defines the ShellHandle constructor, which takes its shared runtime by move.
 */
#include <utility>

#include "platform/shell_runtime.h"

namespace larkspan {

ShellHandle::ShellHandle(std::shared_ptr<ShellRuntime> runtime) : runtime_(std::move(runtime)) {}

}  // namespace larkspan
