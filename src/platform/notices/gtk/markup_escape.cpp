/*
 * Escapes text through GLib, passing the view's length so the input needs no terminating NUL.
 */
#include "platform/notices/gtk/markup_escape.h"

#include <glib.h>

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {

std::string markup_escaped(std::string_view text) {
  const GlibText escaped(g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
  return std::string(escaped.view());
}

}  // namespace larkspan
