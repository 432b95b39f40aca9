#pragma once

#include <string>
#include <string_view>

namespace larkspan {

// One top-level window with its web view. Each operation reports success; callers in the
// shell ignore failures. Calls from the UI thread run at once.
class ShellWindow {
 public:
  virtual ~ShellWindow() = default;
  virtual const std::string& label() const = 0;
  virtual bool unminimize() = 0;
  virtual bool show() = 0;
  virtual bool focus() = 0;
  virtual bool hide() = 0;
  virtual bool run_script(std::string_view script) = 0;
};

}  // namespace larkspan
