#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/window_icon.h"

namespace larkspan {

// A pixbuf holding a copy of `image`; null when its bytes are not width x height RGBA pixels.
GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image);

}  // namespace larkspan
