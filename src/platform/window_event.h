#pragma once

#include <functional>

#include "platform/shell_window.h"

namespace larkspan {

// An event of one window as the window-event hooks see it. A close request can be cancelled;
// the window then stays open.
class WindowEvent {
 public:
  enum class Kind { close_requested, focus_changed, resized };

  explicit WindowEvent(Kind kind) : kind_(kind) {}

  Kind kind() const { return kind_; }
  void cancel_close() { close_cancelled_ = true; }
  bool close_cancelled() const { return close_cancelled_; }

 private:
  Kind kind_;
  bool close_cancelled_ = false;
};

using WindowEventHook = std::function<void(ShellWindow&, WindowEvent&)>;

}  // namespace larkspan
