#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/window_icon.h"

namespace larkspan::testing {

// Reports a chosen large-icon size and supplies an opaque image at whatever size it is asked
// for, or none; records every size it was asked to load at.
class InMemoryIconSource final : public WindowIconSource {
 public:
  explicit InMemoryIconSource(std::pair<int, int> large_size = {32, 32}, bool has_icon = true)
      : large_size_(large_size), has_icon_(has_icon) {}

  std::pair<int, int> large_icon_size() override { return large_size_; }

  std::optional<RgbaImage> load_icon(int width, int height) override {
    requests.emplace_back(width, height);
    if (!has_icon_ || width <= 0 || height <= 0) return std::nullopt;
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    return RgbaImage{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0xff)};
  }

  std::vector<std::pair<int, int>> requests;

 private:
  std::pair<int, int> large_size_;
  bool has_icon_;
};

}  // namespace larkspan::testing
