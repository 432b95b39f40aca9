// Runs against a variant whose application origin is not a URL: building the context fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/shell_context.h"

namespace larkspan {
namespace {

class NoIcon final : public WindowIconSource {
 public:
  std::pair<int, int> large_icon_size() override { return {32, 32}; }
  std::optional<RgbaImage> load_icon(int, int) override { return std::nullopt; }
};

TEST(BadOriginVariant, BuildingTheContextThrows) {
  NoIcon icons;
  EXPECT_THROW(build_context(AssetTable::embedded(), icons), std::runtime_error);
}

}  // namespace
}  // namespace larkspan
