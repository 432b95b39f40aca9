#pragma once

#include <gtk/gtk.h>

namespace larkspan {

// Applies `change` (maximize or full screen) to `window` at once when it is on the screen, else
// once it is next mapped. A window manager may keep no other size and place for a window it maps
// maximized or full screen (icewm), so that leaving the state would keep the screen's: given
// the state once on the screen at its own size and place, the window can return to them.
void when_mapped(GtkWindow* window, void (*change)(GtkWindow*));

}  // namespace larkspan
