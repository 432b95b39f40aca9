#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace larkspan {

// One top-level window with its web view. Each operation reports whether it was carried out.
// Calls from the UI thread run at once.
class ShellWindow {
 public:
  virtual ~ShellWindow() = default;
  virtual const std::string& label() const = 0;
  virtual Result<void> unminimize() = 0;
  virtual Result<void> show() = 0;
  virtual Result<void> focus() = 0;
  virtual Result<void> hide() = 0;
  virtual Result<void> run_script(std::string_view script) = 0;
};

}  // namespace larkspan
