#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace larkspan {

// An image of width x height pixels, 4 bytes each in the order red, green, blue, alpha, rows
// from the top.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Where the default window icon comes from: the desktop's large-icon size and the program's
// embedded icon group decoded at a size.
class WindowIconSource {
 public:
  virtual ~WindowIconSource() = default;
  // Width and height as the desktop reports them; either may be 0 or less.
  virtual std::pair<int, int> large_icon_size() = 0;
  // Nothing when the icon cannot be loaded or decoded.
  virtual std::optional<RgbaImage> load_icon(int width, int height) = 0;
};

}  // namespace larkspan
