// Runs against a variant whose application origin is not a URL: building the context fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/shell_context.h"
#include "support/in_memory_icon_source.h"

namespace larkspan {
namespace {

TEST(BadOriginVariant, BuildingTheContextThrows) {
  testing::InMemoryIconSource icons;
  EXPECT_THROW(build_context(AssetTable::embedded(), icons), std::runtime_error);
}

}  // namespace
}  // namespace larkspan
