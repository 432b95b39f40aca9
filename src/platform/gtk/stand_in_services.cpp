// The desktop services that come with a later piece of work, in the form start-up needs now:
// they keep the registration order and answer as a first start with nothing saved would.

#include "platform/window_state_keeper.h"

namespace larkspan {
namespace {

// With no saved state, a window is shown and focused when it is created.
class StandInWindowState final : public WindowStateKeeper {
 public:
  void window_created(ShellWindow& window) override {
    window.show();
    window.focus();
  }
};

}  // namespace

std::shared_ptr<WindowStateKeeper> make_window_state_keeper() {
  return std::make_shared<StandInWindowState>();
}

}  // namespace larkspan
