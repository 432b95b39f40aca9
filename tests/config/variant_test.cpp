// Runs against a test variant of the program, built with its own application origin.
#include <gtest/gtest.h>

#include <string>

#include "config/build_values.h"
#include "config/shell_context.h"
#include "support/in_memory_icon_source.h"

namespace larkspan {
namespace {

TEST(TestVariant, CarriesItsOwnOriginIntoPageAndGrants) {
  EXPECT_EQ(app_origin(), "http://localhost:8123");
  const auto page = AssetTable::embedded().find("/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(std::string(page->begin(), page->end()).find("http://localhost:8123"),
            std::string::npos);
  testing::InMemoryIconSource icons;
  const auto context = build_context(AssetTable::embedded(), icons);
  EXPECT_EQ(context.grants.at("set_reminders").at(1).origin.url_pattern->text(),
            "https://localhost/*");
}

}  // namespace
}  // namespace larkspan
