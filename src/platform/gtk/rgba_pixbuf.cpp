/*
 * Wraps an RGBA image in a GdkPixbuf through GBytes, which copy the data, so the pixbuf outlives
 * the image. A 2x2 image needs 16 bytes.
 */
#include "platform/gtk/rgba_pixbuf.h"

namespace larkspan {

GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image) {
  if (image.rgba.size() != std::size_t{image.width} * image.height * 4) return nullptr;
  auto width = static_cast<int>(image.width);
  g_autoptr(GBytes) bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(
      bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, static_cast<int>(image.height), width * 4));
}

}  // namespace larkspan
