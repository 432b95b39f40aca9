#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/window_icon.h"

namespace larkspan {

// One square image of the program's icon, as PNG bytes.
struct EncodedIcon {
  int size;
  std::span<const std::uint8_t> png;
};

// The window icon source of this desktop: the large-icon size is 48 pixels (the desktop's
// convention for application icons), and an icon is decoded from the image of the asked size,
// or scaled from the nearest larger one.
std::unique_ptr<WindowIconSource> make_window_icon_source(std::vector<EncodedIcon> images);

}  // namespace larkspan
