#pragma once

#include <cstdint>
#include <span>

namespace larkspan {

// One image of the program's icon, a square PNG with 32 bits per pixel.
struct IconImage {
  int size;
  std::span<const std::uint8_t> png;
};

// The program's icon at 32, 16, 24, 48, 64 and 256 pixels, in that order. Kept apart from the
// files served to pages.
std::span<const IconImage> icon_group();

}  // namespace larkspan
