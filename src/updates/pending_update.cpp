#include "updates/pending_update.h"

#include "updates/update_install.h"

namespace larkspan {

void install_pending_update(const ShellHandle& shell) {
  const auto pending = shell.find_state<PendingUpdate>();
  if (!pending) return;
  // The lock is released by take() before the install starts.
  auto contents = pending->take();
  if (!contents) return;
  // A failed install is dropped without a word, like every failure of the update flow: the
  // shell runs on, and the package is gone until the next launch downloads it again.
  install_update(contents->first, contents->second, shell);
}

}  // namespace larkspan
