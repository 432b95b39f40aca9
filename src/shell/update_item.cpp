#include "shell/update_item.h"

namespace larkspan {

void offer_update_in_tray(const ShellHandle& shell, const std::string& version) {
  const auto update_item = shell.find_state<UpdateItem>();
  if (!update_item || !update_item->item) return;
  // A change the tray refuses is ignored, like every failure of the update flow; the item is
  // enabled even when its label could not be set.
  ignore_failure(update_item->item->set_label("Restart to update (" + version + ")"));
  ignore_failure(update_item->item->set_enabled(true));
}

}  // namespace larkspan
