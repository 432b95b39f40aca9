/*
 * Checks that pixbuf_from_rgba carries an RGBA image's size, alpha and byte order into a pixbuf,
 * and yields an empty result when the byte count does not match the size.
 */
#include "platform/gtk/rgba_pixbuf.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

TEST(PixbufFromRgba, KeepsSizeAndPixelsInOrder) {
  // Two by one: opaque red, then half-transparent blue.
  const RgbaImage image{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  const auto pixbuf = pixbuf_from_rgba(image);
  ASSERT_TRUE(pixbuf);
  EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), 2);
  EXPECT_EQ(gdk_pixbuf_get_height(pixbuf.get()), 1);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf.get()));
  // With a single row, the first eight bytes are the whole image whatever the row stride.
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 8), image.rgba);
}

TEST(PixbufFromRgba, RefusesBytesThatAreNotTheWholeImage) {
  // A 2x2 image needs 16 bytes: one short and one over are both refused.
  EXPECT_FALSE(pixbuf_from_rgba(RgbaImage{2, 2, std::vector<std::uint8_t>(15)}));
  EXPECT_FALSE(pixbuf_from_rgba(RgbaImage{2, 2, std::vector<std::uint8_t>(17)}));
}

}  // namespace
}  // namespace larkspan
