#include "config/api_scripts.h"

namespace larkspan {

// Placeholders until the page scripts are written; each is a harmless statement.
ApiScripts build_api_scripts() {
  return {
      "/* larkspan page script 1 */", "/* larkspan page script 2 */",
      "/* larkspan page script 3 */", "/* larkspan page script 4 */",
      "/* larkspan page script 5 */", "/* larkspan page script 6 */",
      "/* larkspan page script 7 */",
  };
}

}  // namespace larkspan
