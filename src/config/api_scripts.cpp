#include "config/api_scripts.h"

namespace larkspan {

// The core interface first, then the service modules in the byte order of the services' names:
// autostart, global-shortcut, notification, shell, updater, window-state. The texts are the
// files of assets/scripts/, embedded as they are.
ApiScripts build_api_scripts() {
  return {
#include "page_scripts.inc"
  };
}

}  // namespace larkspan
