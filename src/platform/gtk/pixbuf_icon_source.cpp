/*
 * Turns a set of PNG-encoded window icons into RGBA images of a requested size with GdkPixbuf. The
 * images are kept sorted by size, so each request decodes the smallest one that covers it and
 * scales it to the exact size when needed. Rows are then repacked without padding.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

#include "platform/gtk/gobject_ptr.h"
#include "platform/icon_decoder.h"

namespace larkspan {
namespace {

// The loader is always closed, even after a failed write, and a pixbuf is taken only when both
// steps succeed. The loader's pixbuf is borrowed, so it gets its own reference before the loader
// is released.
GObjectPtr<GdkPixbuf> decode(std::span<const std::uint8_t> png) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (loader == nullptr) return nullptr;
  bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) != 0;
  bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != 0;
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  return GObjectPtr<GdkPixbuf>(pixbuf == nullptr ? nullptr : GDK_PIXBUF(g_object_ref(pixbuf)));
}

// Tightly packed RGBA rows from a pixbuf that may pad its rows or lack alpha.
RgbaImage to_rgba(GdkPixbuf* pixbuf) {
  // add_alpha returns a new four-channel copy. With a row stride of 16 and a width of 3, each row
  // copies its first 12 bytes and drops the padding.
  GObjectPtr<GdkPixbuf> with_alpha(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
  auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(with_alpha.get()));
  auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(with_alpha.get()));
  auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(with_alpha.get()));
  const guint8* pixels = gdk_pixbuf_read_pixels(with_alpha.get());
  RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  image.rgba.reserve(width * height * 4);
  for (std::size_t row = 0; row < height; ++row) {
    image.rgba.insert(image.rgba.end(), pixels + row * stride, pixels + row * stride + width * 4);
  }
  return image;
}

class PixbufIconSource final : public WindowIconSource {
 public:
  explicit PixbufIconSource(std::vector<EncodedIcon> images) : images_(std::move(images)) {
    std::sort(images_.begin(), images_.end(),
              [](const EncodedIcon& a, const EncodedIcon& b) { return a.size < b.size; });
  }

  std::pair<int, int> large_icon_size() override { return {48, 48}; }

  // Chooses the first sorted image whose size is at least the larger requested side, or the
  // largest image if none is. With sizes 16, 32 and 64, a 48x48 request scales 64 down, and a
  // 128x128 request scales 64 up.
  std::optional<RgbaImage> load_icon(int width, int height) override {
    if (images_.empty() || width <= 0 || height <= 0) return std::nullopt;
    auto source = std::find_if(images_.begin(), images_.end(), [&](const EncodedIcon& image) {
      return image.size >= std::max(width, height);
    });
    if (source == images_.end()) --source;
    auto pixbuf = decode(source->png);
    if (pixbuf == nullptr) return std::nullopt;
    if (gdk_pixbuf_get_width(pixbuf.get()) != width ||
        gdk_pixbuf_get_height(pixbuf.get()) != height) {
      pixbuf.reset(gdk_pixbuf_scale_simple(pixbuf.get(), width, height, GDK_INTERP_BILINEAR));
      if (pixbuf == nullptr) return std::nullopt;
    }
    return to_rgba(pixbuf.get());
  }

 private:
  std::vector<EncodedIcon> images_;
};

}  // namespace

std::unique_ptr<WindowIconSource> make_window_icon_source(std::vector<EncodedIcon> images) {
  return std::make_unique<PixbufIconSource>(std::move(images));
}

}  // namespace larkspan
